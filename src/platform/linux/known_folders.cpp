#include "platform/known_folders.h"

#include "base/error.h"

#include <QDir>
#include <QStandardPaths>

#include <sys/stat.h>
#include <unistd.h>

namespace zz::platform {
namespace {

bool isOwnFolder(const QString& path) {
    struct stat info = {};
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 && S_ISDIR(info.st_mode) &&
           info.st_uid == ::geteuid() && (info.st_mode & S_IWOTH) == 0;
}

} // namespace

QString roamingAppDataFolder() {
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (folder.isEmpty())
        throw Error("the application-data folder is unknown");
    return QDir::cleanPath(folder);
}

QString temporaryFolder() {
    if (isOwnFolder(QDir::tempPath()))
        return QDir::tempPath();
    const QString folder = QDir::tempPath() + "/zizuvidezez-" + QString::number(::geteuid());
    ::mkdir(QFile::encodeName(folder).constData(), S_IRWXU);
    if (!isOwnFolder(folder))
        throw Error("cannot create a private temporary folder at " + folder);
    return folder;
}

} // namespace zz::platform
