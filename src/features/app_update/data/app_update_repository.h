/// Reads the newest release from the backend.
#pragma once

#include "core/logger/logger.h"
#include "core/state/provider.h"
#include "features/app_update/model/app_update_failure.h"
#include "features/app_update/model/remote_version_entity.h"

namespace zz {

class AppUpdateRepository : public Guarded {
public:
    using Outcome = std::expected<RemoteVersionEntity, AppUpdateFailure>;

    virtual ~AppUpdateRepository() = default;
    virtual Task<Outcome> getLatestVersion() = 0;
};

class AppwriteAppUpdateRepository final : public AppUpdateRepository, AppLogger {
public:
    explicit AppwriteAppUpdateRepository(Scope scope) : scope_(std::move(scope)) {}

    Task<Outcome> getLatestVersion() override;

private:
    Scope scope_;
};

extern const Provider<std::shared_ptr<AppUpdateRepository>> appUpdateRepositoryProvider;

} // namespace zz
