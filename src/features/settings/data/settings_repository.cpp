#include "features/settings/data/settings_repository.h"

#include "core/utils/exception_handler.h"

namespace zz {
namespace {

Task<SettingsResult<bool>> askBatteryOptimizations(PlatformChannel channel, Logger logger) {
    logger.debug("checking battery optimization status");
    const QJsonValue answer = co_await channel.invoke("is_ignoring_battery_optimizations");
    if (!answer.isBool())
        throw Error("the runner gave no answer to is_ignoring_battery_optimizations");
    logger.debug(QString("is ignoring battery optimizations? [%1]").arg(answer.toBool() ? "true" : "false"));
    co_return answer.toBool();
}

} // namespace

const Provider<PlatformChannel> platformChannelProvider("platformChannel", [](Ref) {
    return PlatformChannel{.invoke = [](const QString& method) {
        return failed<QJsonValue>(Error("no native runner handles the method " + method));
    }};
});

const Provider<std::shared_ptr<SettingsRepository>> settingsRepositoryProvider("settingsRepository", [](Ref ref) {
    return std::shared_ptr<SettingsRepository>(
        std::make_shared<SettingsRepositoryImpl>(ref.read(platformChannelProvider)));
});

LazyTask<SettingsResult<bool>> SettingsRepositoryImpl::isIgnoringBatteryOptimizations() {
    return exceptionHandler(
        [channel = channel_, logger = logger()] { return askBatteryOptimizations(channel, logger); },
        [](const ErrorPtr& error) { return SettingsFailure::unexpected(error); });
}

} // namespace zz
