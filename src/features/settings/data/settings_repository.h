/// What the native runner knows of the platform's settings.
#pragma once

#include "async/task.h"
#include "core/logger/logger.h"
#include "core/state/provider.h"
#include "features/settings/model/settings_failure.h"

#include <QJsonValue>

#include <expected>

namespace zz {

template <class T = void> using SettingsResult = std::expected<T, SettingsFailure>;

/// The runner's channel: a named method without arguments and its answer. This desktop build has no runner, so the
/// product's channel answers no method; a test overrides it.
struct PlatformChannel {
    std::function<Task<QJsonValue>(const QString& method)> invoke;
};

extern const Provider<PlatformChannel> platformChannelProvider;

class SettingsRepository {
public:
    virtual ~SettingsRepository() = default;

    virtual LazyTask<SettingsResult<bool>> isIgnoringBatteryOptimizations() = 0;
};

class SettingsRepositoryImpl final : public SettingsRepository, InfraLogger {
public:
    explicit SettingsRepositoryImpl(PlatformChannel channel) : channel_(std::move(channel)) {}

    /// A missing answer, an unhandled method or any error gives the failure.
    LazyTask<SettingsResult<bool>> isIgnoringBatteryOptimizations() override;

private:
    PlatformChannel channel_;
};

extern const Provider<std::shared_ptr<SettingsRepository>> settingsRepositoryProvider;

} // namespace zz
