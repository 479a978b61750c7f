#include "core/logger/log_path_resolver.h"

#include "core/directories/app_directories.h"
#include "platform/files.h"

#include <QFileInfo>

namespace zz {

QString LogPathResolver::sharedCopyName(const QString& log) {
    return QFileInfo(log).completeBaseName() + sharedCopySuffix;
}

QStringList LogPathResolver::sharedCopyNames() {
    const LogPathResolver logs{QString()};
    return {sharedCopyName(logs.appFile()), sharedCopyName(logs.coreFile())};
}

void LogPathResolver::rotate(const QString& file, const QString& previous, qint64 minBytes) {
    const QFileInfo current(file);
    // Some systems (Wine) rename what a link leads to rather than the link; the next open replaces the link instead.
    if (!current.isFile() || current.size() < minBytes || platform::isLink(file))
        return;
    try {
        platform::replaceFile(file, previous);
    } catch (const platform::FileSystemException&) {
        // The file stays where it is, and grows on.
    }
}

void LogPathResolver::abandonCoreLogs() const {
    const platform::OutputFile mark(abandonedCoreMark(), platform::OutputFile::Mode::truncate);
}

QStringList LogPathResolver::removeAbandonedCoreLogs() const {
    QStringList removed;
    if (!QFileInfo::exists(abandonedCoreMark()))
        return removed;
    bool removedAll = true;
    for (const QString& file : {coreFile(), previousCoreFile()}) {
        try {
            if (platform::removeFile(file))
                removed << QFileInfo(file).fileName();
        } catch (const platform::FileSystemException&) {
            removedAll = false;
        }
    }
    try {
        if (removedAll)
            platform::removeFile(abandonedCoreMark());
    } catch (const platform::FileSystemException&) {
        // The next start tries again.
    }
    return removed;
}

const Provider<LogPathResolver> logPathResolverProvider("logPathResolver", [](Ref ref) {
    return LogPathResolver(ref.watch(appDirectoriesProvider).value().workingDir);
});

} // namespace zz
