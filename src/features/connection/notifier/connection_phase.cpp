#include "features/connection/notifier/connection_phase.h"

#include "base/enum_names.h"
#include "core/localization/translations.h"

namespace zz {

const StateProvider<ConnectionPhase> connectionPhaseProvider("connectionPhase", ConnectionPhase::idle);
const StateProvider<bool> switchingServerProvider("switchingServer", false);

QString nameOf(ConnectionPhase phase) {
    return enumNames<ConnectionPhase>("idle", "awaitingServers", "enrollingNode", "startingCore").of(phase);
}

std::optional<QString> present(ConnectionPhase phase, const Translations& t) {
    if (phase == ConnectionPhase::enrollingNode)
        return t.connection.preparingNode();
    return std::nullopt;
}

} // namespace zz
