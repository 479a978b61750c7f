#include "features/home/connection_summary.h"

#include "core/localization/locale_preferences.h"
#include "features/connection/notifier/active_core_profile.h"
#include "features/connection/notifier/connection_notifier.h"
#include "features/connection/notifier/connection_phase.h"
#include "features/server/notifier/selected_server_notifier.h"

namespace zz {
namespace {

ConnectionSummary summarise(const Ref& ref) {
    using enum ConnectionSummary::State;
    const Translations t = ref.watch(translationsProvider);
    const ConnectionStatus status = ref.watch(connectionNotifierProvider).valueOr({});
    const ConnectionPhase phase = ref.watch(connectionPhaseProvider);
    const ServerEntity selected = ref.watch(selectedServerNotifierProvider);

    if (status.isConnected())
        return {on, status.present(t), ref.watch(activeServerProvider).value_or(selected)};
    if (const auto phaseText = present(phase, t))
        return {busy, *phaseText, selected};
    if (ref.watch(switchingServerProvider))
        return {busy, t.connection.switching(), selected};
    if (status.isDisconnected() && phase != ConnectionPhase::idle)
        return {busy, t.connection.connecting(), selected};
    return {status.isDisconnected() ? off : busy, status.present(t), selected};
}

} // namespace

const Provider<ConnectionSummary> connectionSummaryProvider("connectionSummary", summarise, Lifetime::autoDispose);

} // namespace zz
