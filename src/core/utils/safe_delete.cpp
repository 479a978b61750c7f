#include "core/utils/safe_delete.h"

#include "base/error.h"
#include "platform/files.h"

#include <QDir>

namespace zz {
namespace {

constexpr QDir::Filters everything = QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot;

} // namespace

bool isLink(const QFileInfo& entry) {
    // The platform also tells a mount point, and a link that Wine follows without showing it.
    return entry.isSymLink() || entry.isJunction() || platform::isLink(entry.filePath());
}

const QString& requireAbsolute(const QString& path) {
    if (path.isEmpty() || !QDir::isAbsolutePath(path))
        throw Error("not an absolute path: '" + path + "'");
    return path;
}

QFileInfoList listEntries(const QString& folder) {
    const QDir dir(requireAbsolute(folder));
    if (!QFileInfo::exists(folder))
        return {};
    if (!dir.isReadable())
        throw Error("cannot list '" + folder + "'");
    return dir.entryInfoList(everything, QDir::Unsorted);
}

bool removeTree(const QString& path) {
    const QFileInfo entry(requireAbsolute(path));
    // On Windows a link to a folder is itself a folder.
    if (isLink(entry))
        return QFile::remove(path) || QDir().rmdir(path);
    if (!entry.exists())
        return true;
    if (!entry.isDir()) {
        // Windows refuses to delete a read-only file.
        return QFile::remove(path) ||
               (QFile::setPermissions(path, entry.permissions() | QFile::WriteUser) && QFile::remove(path));
    }
    for (const QFileInfo& child : QDir(path).entryInfoList(everything, QDir::Unsorted))
        removeTree(child.filePath());
    return QDir().rmdir(path);
}

} // namespace zz
