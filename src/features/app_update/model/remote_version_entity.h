/// One published release, as the backend describes it.
#pragma once

#include "base/json.h"

#include <QDateTime>
#include <QUrl>

namespace zz {

struct RemoteVersionEntity {
    QString latestVersionName;
    qint64 latestVersionCode = 0;
    bool forceUpdate = false;
    QString updateUrl;
    /// One note per line.
    std::optional<QString> releaseNotes;
    /// The lowest build that may run without updating.
    qint64 minSupportedVersionCode = 0;
    QDateTime publishedAt;

    /// Throws for a missing required member or one of another type. A null is absent; no date means `now`.
    static RemoteVersionEntity fromJson(const Json& data, const QDateTime& now);

    /// `updateUrl` if it is https with a host. Nothing else may be fetched or opened: the system would run it, and over
    /// plain http anyone on the way could serve another signed program.
    std::optional<QUrl> webAddress() const;
    /// For logs.
    QString toString() const;

    bool operator==(const RemoteVersionEntity&) const = default;
};

} // namespace zz
