#include "core/appwrite/auth/legacy_cookies.h"

#include "backend_sdk/cookie_entry.h"
#include "base/encoding.h"
#include "core/directories/app_directories.h"
#include "core/logger/logger.h"
#include "core/utils/safe_delete.h"
#include "platform/files.h"

#include <QDir>
#include <QStandardPaths>

namespace zz::auth {
namespace {

QFileInfoList listWithoutLinks(const QString& dir, QDir::Filters kind) {
    QFileInfoList entries = QDir(dir).entryInfoList(kind | QDir::Hidden | QDir::NoDotAndDotDot);
    entries.removeIf(isLink);
    return entries;
}

QStringList legacyRoots() {
    QStringList roots;
    try {
        if (const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
            !documents.isEmpty())
            roots << documents + "/cookies";
        roots << applicationSupportFolder() + "/cookies";
    } catch (...) {
        Logger::bootstrap().warning("[SecureAuth] Legacy dir scan failed: " + errorText(std::current_exception()));
    }
    roots.removeIf([](const QString& root) { return isLink(QFileInfo(root)); });
    return roots;
}

QStringList findLegacyCookieDirs(const QStringList& roots) {
    QStringList dirs;
    for (const QString& root : roots) {
        dirs << root;
        for (const QFileInfo& folder : listWithoutLinks(root, QDir::Dirs))
            dirs << folder.filePath();
    }
    dirs.removeIf([](const QString& dir) {
        const QFileInfo index(dir + '/' + backend::indexKey);
        return !index.isFile() || isLink(index);
    });
    return dirs;
}

/// A root goes only if it held a jar: an empty one may be a folder of the user's own.
QStringList rootsWithJar(QStringList roots, const QStringList& dirs) {
    roots.removeIf([&](const QString& root) {
        return std::ranges::none_of(dirs,
                                    [&](const QString& dir) { return dir == root || QFileInfo(dir).path() == root; });
    });
    return roots;
}

enum class Import { skipped, done, failed };

Import importFile(const AuthEntries& entries, const QFileInfo& file) {
    try {
        const QString key = file.fileName();
        const auto text = decodeUtf8(platform::readFile(file.filePath()).value_or(QByteArray()));
        if (!text)
            throw Error("the file is not UTF-8");
        if (text->isEmpty())
            return Import::skipped;
        if (key == backend::indexKey) {
            using enum backend::StrayItems;
            QStringList hosts = backend::parseIndex(entries.read(key).value_or(QString()), emptyTheList) +
                                backend::parseIndex(*text, emptyTheList);
            hosts.removeDuplicates();
            entries.write(key, backend::formatIndex(hosts));
        } else if (!entries.read(key)) {
            entries.write(key, *text);
        }
        return entries.read(key) ? Import::done : Import::failed;
    } catch (...) {
        Logger::bootstrap().warning("[SecureAuth] Legacy entry import failed: " + errorText(std::current_exception()));
        return Import::failed;
    }
}

void removeSources(const QFileInfoList& files, const QStringList& folders) {
    for (const QFileInfo& file : files) {
        try {
            platform::removeFile(file.filePath());
        } catch (...) {
            Logger::bootstrap().warning("[SecureAuth] Legacy dir cleanup failed: " +
                                        errorText(std::current_exception()));
        }
    }
    for (const QString& folder : folders)
        QDir().rmdir(folder); // refuses one that is not empty
}

/// Only the links themselves: what they lead to is not ours.
void removeLinks(const QString& dir) {
    const auto all = QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot;
    for (const QFileInfo& entry : QDir(dir).entryInfoList(all)) {
        // On Windows a link to a folder is itself a folder.
        if (isLink(entry) && !QFile::remove(entry.filePath()))
            QDir().rmdir(entry.filePath());
    }
}

} // namespace

void migrateLegacyCookies(const AuthEntries& entries) {
    const QStringList roots = legacyRoots();
    const QStringList dirs = findLegacyCookieDirs(roots);
    if (dirs.isEmpty())
        return;

    QFileInfoList files;
    for (const QString& dir : dirs)
        files += listWithoutLinks(dir, QDir::Files);
    QList<Import> outcomes;
    for (const QFileInfo& file : files)
        outcomes << importFile(entries, file);

    const qsizetype imported = outcomes.count(Import::done);
    if (const qsizetype failures = outcomes.count(Import::failed); failures > 0) {
        Logger::bootstrap().warning(
            QString("[SecureAuth] Migration incomplete (%1 ok, %2 failed) — legacy dirs kept for retry")
                .arg(imported)
                .arg(failures));
        return;
    }
    removeSources(files, dirs + rootsWithJar(roots, dirs));
    Logger::bootstrap().info(QString("[SecureAuth] Migrated %1 legacy auth entries, sources removed").arg(imported));
}

void removeLegacyCookieJars(const QString& root) {
    if (isLink(QFileInfo(root)))
        return;
    const QStringList dirs = findLegacyCookieDirs({root});
    // A folder of that name without a jar is somebody else's.
    if (dirs.isEmpty())
        return;
    QFileInfoList files;
    for (const QString& dir : dirs) {
        files += listWithoutLinks(dir, QDir::Files);
        removeLinks(dir);
    }
    removeSources(files, dirs + QStringList{root});
}

} // namespace zz::auth
