#include "core/appwrite/staged_connection.h"

#include "async/timing.h"
#include "core/appwrite/connect_stage.h"
#include "core/localization/translations.h"
#include "core/logger/logger.h"
#include "core/settings/settings.h"
#include "core/state/ambient.h"

namespace zz {
namespace {

using Stage = AppwriteConnectStage;
using Status = AppwriteStageStatus;

constexpr auto apiListLimit = 15s;

std::chrono::seconds budgetOf(Stage stage) {
    return stage == Stage::ip || stage == Stage::cdn ? 25s : 30s;
}

QString numberOf(Stage stage) {
    return QString("%1/%2").arg(int(stage) + 1).arg(appwriteConnectStages.size());
}

void warn(Stage stage, const QString& text) {
    Logger::bootstrap().warning("Этап " + numberOf(stage) + ": " + text);
}

void endIfOvertaken(const Ref& ref) {
    if (!ref.isCurrent())
        throw Cancelled();
}

void setStage(const Ref& ref, Stage stage, Status status) {
    endIfOvertaken(ref);
    AppwriteStageStatuses statuses = ref.read(appwriteConnectStagesProvider);
    statuses[stage] = status;
    ref.set(appwriteConnectStagesProvider, statuses);
    Logger::bootstrap().info("Защищённое подключение: этап " + numberOf(stage) + " «" + title(stage) + "» → " +
                             nameOf(status));
}

Task<AppwriteServers> serversOf(Stage stage, Clock& clock, BuildSettings::Backend settings) {
    if (stage == Stage::ip)
        co_return ipStageServers(settings);
    if (stage == Stage::cdn)
        co_return cdnStageServers(settings);
    if (stage == Stage::gateway)
        co_return gatewayStageServers(settings);
    const auto servers = co_await attempt(timeout(clock, apiListLimit, apiStageServers(clock, settings)));
    if (!servers)
        warn(stage, "сбор адресов этапа не удался (" + errorTypeName(servers.error()) + ")");
    co_return servers.value_or(AppwriteServers());
}

Task<std::optional<StagedConnection>> tryWithinBudget(Ref ref, Stage stage, AppwriteServers servers,
                                                      EndpointHints hints) {
    // A resolver may send the API hosts anywhere, so a bad certificate there says nothing about the route.
    const auto raiseFlag = [ref, stage] {
        if (stage != Stage::api && ref.isCurrent())
            ref.set(appwriteTlsFailureProvider, true);
    };
    const AppwriteServers known = knownAppwriteServers(ref.read(settingsProvider).backend);
    const auto trial = ref.read(endpointTrialProvider)->tryEndpoints(servers, hints, known, raiseFlag);
    const auto outcome = co_await attempt(timeout(*ref.read(clockProvider), budgetOf(stage), trial));
    endIfOvertaken(ref);
    if (outcome)
        co_return *outcome;
    if (errorAs<TimeoutException>(outcome.error()))
        warn(stage, QString("бюджет %1 сек исчерпан").arg(budgetOf(stage).count()));
    else
        warn(stage, errorText(outcome.error()));
    co_return std::nullopt;
}

Task<std::optional<StagedConnection>> runStage(Ref ref, Stage stage, EndpointHints hints) {
    const AppwriteServers servers =
        co_await serversOf(stage, *ref.read(clockProvider), ref.read(settingsProvider).backend);
    setStage(ref, stage, Status::running);
    std::optional<StagedConnection> connection;
    if (!servers.isEmpty())
        connection = co_await tryWithinBudget(ref, stage, servers, hints);
    setStage(ref, stage, connection ? Status::success : Status::failed);
    co_return connection;
}

} // namespace

Task<StagedConnection> connectStaged(Ref ref, EndpointHints hints) {
    endIfOvertaken(ref);
    ref.set(appwriteConnectStagesProvider, allStagesPending());
    ref.set(appwriteTlsFailureProvider, false);

    std::optional<StagedConnection> connection;
    for (const Stage stage : appwriteConnectStages) {
        if (connection)
            setStage(ref, stage, Status::skipped);
        else
            connection = co_await runStage(ref, stage, hints);
    }
    if (!connection)
        throw AppwriteConnectionException(bootT.bootstrap.errors.connectionFailed());
    co_return *connection;
}

} // namespace zz
