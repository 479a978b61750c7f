#include "features/connection/data/stale_config_cleanup.h"

#include <QFile>

namespace zz {

QStringList StaleConfigCleanup::run(const QString& tempDir, const QString& workingDir) {
    QStringList deleted;
    const auto remove = [&](const QString& folder, const QString& name) {
        if (QFile::remove(folder + '/' + name))
            deleted.append(name);
    };
    remove(workingDir, "config.json");
    for (const QString& name : CoreConfigFiles::listIn(tempDir))
        remove(tempDir, name);
    return deleted;
}

} // namespace zz
