/// Where the two log files and their predecessors are, and how one is moved aside.
#pragma once

#include "core/state/provider.h"

namespace zz {

class LogPathResolver {
public:
    explicit LogPathResolver(QString directory) : directory_(std::move(directory)) {}

    const QString& directory() const { return directory_; }
    QString appFile() const { return directory_ + "/app.log"; }
    QString previousAppFile() const { return directory_ + "/app.prev.log"; }
    /// Written by the VPN core.
    QString coreFile() const { return directory_ + "/box.log"; }
    QString previousCoreFile() const { return directory_ + "/box.prev.log"; }

    /// Moves `file` over `previous` if it has at least `minBytes`. Errors are swallowed: no log is worth a failed
    /// start.
    static void rotate(const QString& file, const QString& previous, qint64 minBytes = 1);

    bool operator==(const LogPathResolver&) const = default;

private:
    QString directory_;
};

/// Over the working directory. Throws until `appDirectoriesProvider` has its value.
extern const Provider<LogPathResolver> logPathResolverProvider;

} // namespace zz
