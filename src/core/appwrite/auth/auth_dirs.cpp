#include "core/appwrite/auth/auth_dirs.h"

#include "backend_sdk/cookie_entry.h"
#include "base/json.h"
#include "core/appwrite/auth/auth_entries.h"
#include "core/directories/app_directories.h"
#include "core/logger/logger.h"
#include "platform/files.h"

#include <QDir>
#include <QRegularExpression>

namespace zz::auth {
namespace {

constexpr auto deviceIdFileName = "device.id";

QFileInfoList filesIn(const QString& dir, bool (*wanted)(const QString& name)) {
    QFileInfoList files = QDir(dir).entryInfoList(QDir::Files | QDir::Hidden);
    files.removeIf([&](const QFileInfo& file) { return !wanted(file.fileName()); });
    return files;
}

bool isEntry(const QString& name) {
    return name.endsWith(entryExtension);
}

bool isKeyFile(const QString& name) {
    return name == keyFileName || name == previousKeyFileName;
}

bool holdsAuthData(const QString& dir) {
    return !filesIn(dir, [](const QString& name) { return isEntry(name) || isKeyFile(name); }).isEmpty();
}

bool holdsOwnEntry(const QString& dir) {
    const QRegularExpression ownName("\\A[0-9a-f]{64}\\.qza\\z");
    return std::ranges::any_of(entryFiles(dir), [&](const QFileInfo& entry) {
        QFile file(entry.filePath());
        return ownName.match(entry.fileName()).hasMatch() && file.open(QIODevice::ReadOnly) &&
               file.read(qstrlen(entryMagic)) == entryMagic;
    });
}

QString canonical(const QString& path) {
    const QString resolved = QFileInfo(path).canonicalFilePath();
    return resolved.isEmpty() ? QDir::cleanPath(path) : resolved;
}

QStringList dirsNearSupportFolder() {
    try {
        const QString support = applicationSupportFolder();
        return {support + "/auth", QFileInfo(support).path() + "/auth"};
    } catch (...) {
        Logger::bootstrap().warning("[SecureAuth] Support dir lookup failed: " + errorText(std::current_exception()));
        return {};
    }
}

QStringList scan(const QDir& appData) {
    if (!appData.isReadable())
        Logger::bootstrap().warning("[SecureAuth] APPDATA scan failed: the folder cannot be listed");
    QStringList found;
    for (const QFileInfo& program : appData.entryInfoList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot)) {
        if (const QString dir = program.filePath() + "/auth"; holdsOwnEntry(dir))
            found << dir;
    }
    return found;
}

bool copyInto(const QString& target, const QFileInfo& file, const StoreGate* gate) {
    try {
        platform::writeFileAtomically(target + '/' + file.fileName(), platform::readFile(file.filePath()).value(),
                                      platform::FileAccess::ownerOnly, platform::RefusedRename::writeInPlace, gate);
        return true;
    } catch (...) {
        Logger::bootstrap().warning("[SecureAuth] Adopt copy failed: " + errorText(std::current_exception()));
        return false;
    }
}

} // namespace

void wipeAuthDir(const QString& dir) {
    // With what an atomic write that was cut short left beside each.
    const auto isOurs = [](const QString& name) {
        const QString file = platform::finalNameOf(name);
        return isEntry(file) || isKeyFile(file) || file == deviceIdFileName;
    };
    for (const QFileInfo& file : filesIn(dir, isOurs))
        QFile::remove(file.filePath());
}

QFileInfoList entryFiles(const QString& dir) {
    return filesIn(dir, isEntry);
}

QStringList legacyAuthDirs(const QString& authDir, bool scanAppData) {
    QStringList candidates = dirsNearSupportFolder();
    if (const QString appData = qEnvironmentVariable("APPDATA"); !appData.trimmed().isEmpty()) {
        candidates << QDir::cleanPath(appData + "/Lumerand Software/auth");
        if (scanAppData)
            candidates += scan(QDir(appData));
    }
    // QFileInfo compares as the file system does: without regard to case on Windows.
    QFileInfoList seen{QFileInfo(canonical(authDir))};
    QStringList dirs;
    for (const QString& dir : candidates) {
        const QFileInfo identity(canonical(dir));
        if (!holdsAuthData(dir) || seen.contains(identity))
            continue;
        seen << identity;
        dirs << dir;
    }
    return dirs;
}

std::optional<QDateTime> indexStamp(const QString& dir, const QByteArray& key) {
    const AuthEntries entries(dir, key);
    const auto index = parseJson(entries.read(backend::indexKey).value_or(QString()).toUtf8());
    if (!index || !index->is_array())
        return std::nullopt;
    return QFileInfo(entries.fileOf(backend::indexKey)).lastModified();
}

void adoptDir(const QString& source, const QString& target, const QByteArray& key, const StoreGate* gate) {
    const QFileInfoList files =
        filesIn(source, [](const QString& name) { return isEntry(name) || name == deviceIdFileName; });
    const auto copied =
        std::ranges::count_if(files, [&](const QFileInfo& file) { return copyInto(target, file, gate); });
    const Logger& log = Logger::bootstrap();
    if (!indexStamp(target, key)) {
        log.warning(QString("[SecureAuth] Adopted %1 entries but index unreadable — source kept").arg(copied));
    } else if (copied < files.size()) {
        log.warning(QString("[SecureAuth] Adopted %1 of %2 entries — source kept").arg(copied).arg(files.size()));
    } else {
        wipeAuthDir(source);
        log.info(QString("[SecureAuth] Adopted %1 auth entries from a previous location").arg(copied));
    }
}

void retireDir(const QString& dir, const QString& target, const QByteArray& key, const StoreGate* gate) {
    const auto isSafe = [&](const QFileInfo& file) {
        return QFileInfo(target + '/' + file.fileName()).isFile() || copyInto(target, file, gate);
    };
    if (!indexStamp(dir, key) || std::ranges::all_of(entryFiles(dir), isSafe))
        wipeAuthDir(dir);
}

} // namespace zz::auth
