#include "features/app_update/notifier/app_update_notifier.h"

#include "base/encoding.h"
#include "core/app_info/app_info.h"
#include "core/appwrite/connect_stage.h"
#include "core/preferences/general_preferences.h"
#include "core/preferences/preferences_entry.h"
#include "core/preferences/preferences_provider.h"
#include "features/app_update/data/app_update_repository.h"
#include "features/app_update/notifier/update_downloader.h"

namespace zz {
namespace {

std::optional<QString> ignoredReleaseName(const Scope& scope) {
    const auto preferences = scope.read(sharedPreferencesProvider).value();
    return PreferencesEntry<std::optional<QString>>(preferences, "ignored_release_version_name", std::nullopt).read();
}

} // namespace

const NotifierProvider<AppUpdateNotifier> appUpdateNotifierProvider("appUpdate");

Task<AppUpdateState> AppUpdateNotifier::check() {
    logger().debug("checking for update (store: local)");
    setState(AppUpdateState::checking());
    AppUpdateState outcome;
    try {
        outcome = co_await findOutcome();
    } catch (...) {
        logger().warning("error parsing versions or comparing", std::current_exception());
        outcome = AppUpdateState::error(AppUpdateFailure::unexpected(std::current_exception()));
    }
    setState(outcome);
    co_return outcome;
}

void AppUpdateNotifier::checkAtStart() {
    if (ref().read(Preferences::autoCheckForUpdates) && !ref().read(appwriteOfflineModeProvider))
        detach(check(), "update check");
}

Task<AppUpdateState> AppUpdateNotifier::findOutcome() {
    const AppInfoEntity running = co_await ref().future(appInfoProvider);
    const AppUpdateRepository::Outcome release = co_await ref().read(appUpdateRepositoryProvider)->getLatestVersion();
    if (!release) {
        logger().warning("failed to get latest version", std::make_exception_ptr(release.error()));
        co_return AppUpdateState::error(release.error());
    }
    const AppUpdateState outcome = compare(*release, running);
    if (outcome.kind == AppUpdateState::Kind::notAvailable)
        detach(ref().notifier(updateDownloaderProvider).cleanupDownloads(), "update clean-up");
    co_return outcome;
}

AppUpdateState AppUpdateNotifier::compare(RemoteVersionEntity release, const AppInfoEntity& running) const {
    const std::optional<qint64> build = parseInteger(running.buildNumber);
    if (!build)
        throw Error("the build number is not an integer: " + running.buildNumber);

    const AppUpdateState outcome = compareRelease(release, *build, [this] { return ignoredReleaseName(ref()); });
    if (*build < release.minSupportedVersionCode) {
        logger().info(QString("Force update required: current build %1 < min supported %2")
                          .arg(*build)
                          .arg(release.minSupportedVersionCode));
    } else if (outcome.kind == AppUpdateState::Kind::notAvailable) {
        logger().info(QString("already using latest version [build: %1, name: %2], remote: [build: %3, name: %4]")
                          .arg(QString::number(*build), running.version, QString::number(release.latestVersionCode),
                               release.latestVersionName));
    } else if (outcome.kind == AppUpdateState::Kind::ignored) {
        logger().debug("ignored release [" + release.latestVersionName + ']');
    } else {
        logger().debug("new version available: " + release.toString());
    }
    return outcome;
}

} // namespace zz
