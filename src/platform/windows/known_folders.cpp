#include "platform/known_folders.h"

#include "base/error.h"

#include <QDir>

#include <windows.h>

#include <shlobj.h>

namespace zz::platform {
namespace {

QString knownFolder(const KNOWNFOLDERID& id) {
    PWSTR path = nullptr;
    const bool found = SUCCEEDED(SHGetKnownFolderPath(id, KF_FLAG_DONT_VERIFY, nullptr, &path));
    const QString folder = found ? QString::fromWCharArray(path) : QString();
    CoTaskMemFree(path);
    return folder;
}

} // namespace

QString roamingAppDataFolder() {
    QString folder = qEnvironmentVariable("APPDATA");
    if (!QDir::isAbsolutePath(folder))
        folder = knownFolder(FOLDERID_RoamingAppData);
    if (folder.isEmpty()) {
        throw Error("the application-data folder is unknown");
    }
    return QDir::cleanPath(folder);
}

QString temporaryFolder() {
    return QDir::tempPath();
}

} // namespace zz::platform
