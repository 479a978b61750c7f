/// Where the log files are, and how one makes room for the next.
#pragma once

#include <QString>

namespace zz {

class LogPathResolver {
public:
    explicit LogPathResolver(QString directory) : directory_(std::move(directory)) {}

    const QString& directory() const { return directory_; }
    QString appFile() const { return directory_ + "/app.log"; }
    QString previousAppFile() const { return directory_ + "/app.prev.log"; }
    QString coreFile() const { return directory_ + "/box.log"; }
    QString previousCoreFile() const { return directory_ + "/box.prev.log"; }

    /// Moves a file of at least `minBytes` over the previous one. Ignores every error.
    static void rotate(const QString& file, const QString& previous, qint64 minBytes = 1);

    bool operator==(const LogPathResolver&) const = default;

private:
    QString directory_;
};

} // namespace zz
