#include "features/app_update/data/app_update_repository.h"

#include "core/appwrite/appwrite_providers.h"
#include "core/state/ambient.h"

namespace zz {
namespace {

constexpr auto versionsCollection = "app_versions";
constexpr auto platformDocument = "windows";

QDateTime now(const Clock& clock) {
    const auto sinceEpoch = std::chrono::duration_cast<std::chrono::milliseconds>(clock.wallTime().time_since_epoch());
    return QDateTime::fromMSecsSinceEpoch(sinceEpoch.count());
}

} // namespace

const Provider<std::shared_ptr<AppUpdateRepository>> appUpdateRepositoryProvider("appUpdateRepository", [](Ref ref) {
    return std::make_shared<AppwriteAppUpdateRepository>(ref);
});

Task<AppUpdateRepository::Outcome> AppwriteAppUpdateRepository::getLatestVersion() {
    try {
        const backend::Databases databases = scope_.read(appwriteDatabasesProvider);
        logger().debug("Проверяю доступную версию приложения");
        const backend::Document document = co_await databases.getDocument(versionsCollection, platformDocument);
        RemoteVersionEntity release = RemoteVersionEntity::fromJson(document.data, now(*scope_.read(clockProvider)));
        logger().debug("Доступная версия получена: " + release.latestVersionName);
        co_return release;
    } catch (...) {
        co_return std::unexpected(AppUpdateFailure::unexpected(std::current_exception()));
    }
}

} // namespace zz
