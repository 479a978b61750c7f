/// Where the download of an installer stands.
#pragma once

#include <QtGlobal>

#include <optional>
#include <variant>

namespace zz {

struct UpdateDownloadIdle {
    bool operator==(const UpdateDownloadIdle&) const = default;
};

struct UpdateDownloadInProgress {
    qint64 versionCode = 0;
    /// From 0 to 1; absent while the total size is unknown.
    std::optional<double> progress = {};

    bool operator==(const UpdateDownloadInProgress&) const = default;
};

struct UpdateDownloadReady {
    qint64 versionCode = 0;

    bool operator==(const UpdateDownloadReady&) const = default;
};

struct UpdateDownloadFailed {
    qint64 versionCode = 0;

    bool operator==(const UpdateDownloadFailed&) const = default;
};

using UpdateDownloadState =
    std::variant<UpdateDownloadIdle, UpdateDownloadInProgress, UpdateDownloadReady, UpdateDownloadFailed>;

/// The state as an `S`, if it is one and concerns that release.
template <class S> std::optional<S> downloadStateFor(const UpdateDownloadState& state, qint64 versionCode) {
    const S* const typed = std::get_if<S>(&state);
    return typed && typed->versionCode == versionCode ? std::optional(*typed) : std::nullopt;
}

} // namespace zz
