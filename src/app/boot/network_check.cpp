#include "app/boot/network_check.h"

#include "app/boot/internet_probe.h"
#include "async/background.h"
#include "async/timing.h"
#include "core/appwrite/appwrite_providers.h"
#include "core/appwrite/connect_stage.h"
#include "core/localization/translations.h"
#include "core/logger/logger.h"
#include "core/state/ambient.h"
#include "platform/routing.h"

namespace zz {
namespace {

constexpr Duration backendLimit = 120s;

void markStages(const Scope& scope, const AppwriteStageStatuses& stages) {
    // In the order of AppwriteStageStatus.
    constexpr std::array statuses{BootStatus::pending, BootStatus::running, BootStatus::done, BootStatus::failed,
                                  BootStatus::skipped};
    for (const auto& [stage, status] : stages) {
        const BootRow row{std::to_underlying(BootRow::ipStage) + std::to_underlying(stage)};
        markBootRow(scope, row, statuses.at(std::to_underlying(status)));
    }
}

} // namespace

Task<std::optional<BootBlock>> NetworkCheck::run() {
    markBootRow(scope_, BootRow::internet, BootStatus::running);
    if (!co_await probeInternet(*scope_.read(clockProvider), scope_.read(settingsProvider), cancel_)) {
        Logger::bootstrap().warning("no probe of the internet was answered");
        const BootBlock block = co_await noInternetBlock();
        markBootRow(scope_, BootRow::internet, BootStatus::failed);
        co_return block;
    }
    markBootRow(scope_, BootRow::internet, BootStatus::done);

    markBootRow(scope_, BootRow::secureConnection, BootStatus::running);
    const Result<void> connected = co_await connectBackend();
    markBootRow(scope_, BootRow::secureConnection, connected ? BootStatus::done : BootStatus::failed);
    if (connected)
        co_return std::nullopt;
    Logger::bootstrap().error("no secure connection: " + errorTypeName(connected.error()));
    co_return BootBlock{BootBlock::Kind::netError, messageFor(connected.error())};
}

/// The app's own tunnel ends with its process, so one that is up now belongs to another program.
Task<BootBlock> NetworkCheck::noInternetBlock() {
    const QString address = scope_.read(settingsProvider).probes.dnsServers.value(0);
    const auto& texts = bootT.bootstrap.noInternetBlock;
    if (co_await runInBackground([address] { return platform::isRoutedThroughTunnel(address); }))
        co_return BootBlock{BootBlock::Kind::noInternetThroughVpn, texts.foreignVpnMessage()};
    co_return BootBlock{BootBlock::Kind::noInternet, texts.message()};
}

Task<Result<void>> NetworkCheck::connectBackend() {
    // The services follow the client, and the outcome of an earlier search is dropped.
    scope_.invalidate(appwriteClientProvider);
    scope_.set(appwriteTlsFailureProvider, false);
    const Subscription stages =
        scope_.listen(appwriteConnectStagesProvider,
                      [scope = scope_](const AppwriteStageStatuses& next) { markStages(scope, next); });
    const auto client =
        co_await attempt(timeout(*scope_.read(clockProvider), backendLimit, scope_.future(appwriteClientProvider)));
    co_return client ? Result<void>() : std::unexpected(client.error());
}

QString NetworkCheck::messageFor(const ErrorPtr& error) const {
    const auto& errors = bootT.bootstrap.errors;
    if (scope_.read(appwriteTlsFailureProvider))
        return errors.certificateRejected();
    if (const auto* failure = errorAs<AppwriteConnectionException>(error))
        return failure->message();
    return errorAs<TimeoutException>(error) ? errors.timeout() : errors.serversUnavailable();
}

} // namespace zz
