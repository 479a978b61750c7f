#include "features/app_update/model/app_update_state.h"

namespace zz {

QString AppUpdateState::toString() const {
    switch (kind) {
    case Kind::initial:
        return "AppUpdateState.initial()";
    case Kind::checking:
        return "AppUpdateState.checking()";
    case Kind::error:
        return "AppUpdateState.error(error: " + failure.value().toString() + ')';
    case Kind::available:
        return "AppUpdateState.available(versionInfo: " + versionInfo.value().toString() + ')';
    case Kind::ignored:
        return "AppUpdateState.ignored(versionInfo: " + versionInfo.value().toString() + ')';
    case Kind::notAvailable:
        return "AppUpdateState.notAvailable()";
    }
    Q_UNREACHABLE();
}

AppUpdateState compareRelease(RemoteVersionEntity release, qint64 build,
                              const std::function<std::optional<QString>()>& ignoredName) {
    if (build < release.minSupportedVersionCode) {
        release.forceUpdate = true;
        return AppUpdateState::available(std::move(release));
    }
    if (build >= release.latestVersionCode)
        return AppUpdateState::notAvailable();
    if (ignoredName() == release.latestVersionName)
        return AppUpdateState::ignored(std::move(release));
    return AppUpdateState::available(std::move(release));
}

} // namespace zz
