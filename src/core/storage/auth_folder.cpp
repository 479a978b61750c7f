#include "core/storage/auth_folder.h"

#include "core/directories/app_directories.h"

#include <QDir>

namespace zz {

QString authFolder() {
    if (const QString appData = qEnvironmentVariable("APPDATA"); !appData.trimmed().isEmpty())
        return QDir::cleanPath(appData + "/Lumerand/auth");
    return QFileInfo(applicationSupportFolder()).path() + "/auth";
}

} // namespace zz
