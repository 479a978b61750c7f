#include "platform/known_folders.h"

#include "base/error.h"

#include <QDir>
#include <QStandardPaths>

namespace zz::platform {

QString roamingAppDataFolder() {
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (folder.isEmpty())
        throw Error("the application-data folder is unknown");
    return QDir::cleanPath(folder);
}

QString temporaryFolder() {
    return QDir::tempPath();
}

} // namespace zz::platform
