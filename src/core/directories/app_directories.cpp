#include "core/directories/app_directories.h"

#include "platform/known_folders.h"

#include <QCoreApplication>
#include <QDir>

namespace zz {

const NotifierProvider<AppDirectories> appDirectoriesProvider("appDirectories");

QString applicationSupportPath() {
    return platform::roamingAppDataFolder() + "/Lumerand/ZizuvideZEZ";
}

QString applicationSupportFolder() {
    const QString folder = applicationSupportPath();
    if (!QDir().mkpath(folder))
        throw Error("cannot create " + folder);
    return folder;
}

QString assetPath(const QString& relative) {
    return QCoreApplication::applicationDirPath() + '/' + relative;
}

Task<Directories> AppDirectories::build(Ref) {
    const QString support = applicationSupportFolder();
    co_return Directories{.baseDir = support, .tempDir = platform::temporaryFolder(), .workingDir = support};
}

Task<QString> AppDirectories::getLegacyDatabaseDirectory() {
    co_return applicationSupportFolder();
}

} // namespace zz
