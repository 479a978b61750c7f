#include "features/connection/data/stale_config_cleanup.h"

#include "core/logger/log_path_resolver.h"

#include <QFile>

namespace zz {

QStringList StaleConfigCleanup::run(const QString& tempDir, const QString& workingDir) {
    QStringList deleted;
    const auto remove = [&](const QString& folder, const QString& name) {
        if (QFile::remove(folder + '/' + name))
            deleted.append(name);
    };
    remove(workingDir, CoreConfigFiles::legacyWorkingName);
    for (const QString& name : CoreConfigFiles::listIn(tempDir))
        remove(tempDir, name);
    deleted << LogPathResolver(workingDir).removeAbandonedCoreLogs();
    return deleted;
}

} // namespace zz
