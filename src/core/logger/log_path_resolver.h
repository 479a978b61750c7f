/// Where the two log files and their predecessors are, and how one is moved aside.
#pragma once

#include "core/state/provider.h"

#include <QStringList>

namespace zz {

class LogPathResolver {
public:
    /// The folder beside the logs that holds the copies the user passes on, and the end of a copy's name.
    static constexpr QLatin1StringView shareFolderName{"share"};
    static constexpr QLatin1StringView sharedCopySuffix{"_shared.log"};

    /// The name of the copy of `log` that the user passes on.
    static QString sharedCopyName(const QString& log);
    /// Those of the copies of the logs that the user can pass on: the app's and the core's.
    static QStringList sharedCopyNames();

    explicit LogPathResolver(QString directory) : directory_(std::move(directory)) {}

    const QString& directory() const { return directory_; }
    QString appFile() const { return directory_ + "/app.log"; }
    QString previousAppFile() const { return directory_ + "/app.prev.log"; }
    /// Written by the VPN core.
    QString coreFile() const { return directory_ + "/box.log"; }
    QString previousCoreFile() const { return directory_ + "/box.prev.log"; }
    QString abandonedCoreMark() const { return directory_ + "/box.abandoned"; }

    /// Moves `file` over `previous` if it has at least `minBytes`. Errors are swallowed: no log is worth a failed
    /// start.
    static void rotate(const QString& file, const QString& previous, qint64 minBytes = 1);

    /// For a run that ends while the core may still write its log, as when a wipe could not stop it in time: the mark
    /// has the next start remove both of the core's logs (`removeAbandonedCoreLogs`). Throws `FileSystemException`.
    void abandonCoreLogs() const;
    /// At the start: both of the core's logs and the mark, if a run left the mark. Gives the names of the logs that
    /// it removed. One that cannot be removed is skipped, and the mark then stays.
    QStringList removeAbandonedCoreLogs() const;

    bool operator==(const LogPathResolver&) const = default;

private:
    QString directory_;
};

/// Over the working directory. Throws until `appDirectoriesProvider` has its value.
extern const Provider<LogPathResolver> logPathResolverProvider;

} // namespace zz
