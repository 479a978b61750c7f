/// Where the latest update check stands.
#pragma once

#include "features/app_update/model/app_update_failure.h"
#include "features/app_update/model/remote_version_entity.h"

#include <functional>

namespace zz {

struct AppUpdateState {
    enum class Kind { initial, checking, error, available, ignored, notAvailable };

    Kind kind = Kind::initial;
    /// Only for `error`.
    std::optional<AppUpdateFailure> failure;
    /// Only for `available` and `ignored`.
    std::optional<RemoteVersionEntity> versionInfo;

    static AppUpdateState checking() { return {Kind::checking}; }
    static AppUpdateState error(AppUpdateFailure failure) { return {Kind::error, std::move(failure)}; }
    static AppUpdateState available(RemoteVersionEntity release) { return {Kind::available, {}, std::move(release)}; }
    static AppUpdateState ignored(RemoteVersionEntity release) { return {Kind::ignored, {}, std::move(release)}; }
    static AppUpdateState notAvailable() { return {Kind::notAvailable}; }

    QString toString() const;

    bool operator==(const AppUpdateState&) const = default;
};

/// What `release` means for the running `build`: forced below the minimum, otherwise offered below the latest unless
/// its name is the one the user ignored (asked only then), otherwise current. Equal builds count as current.
AppUpdateState compareRelease(RemoteVersionEntity release, qint64 build,
                              const std::function<std::optional<QString>()>& ignoredName);

} // namespace zz
