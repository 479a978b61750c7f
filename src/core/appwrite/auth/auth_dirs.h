/// Auth folders as wholes: finding those of older versions, taking one over, emptying one. Everything here blocks.
#pragma once

#include <QDateTime>
#include <QFileInfoList>

#include <optional>

namespace zz {
class StoreGate;
}

namespace zz::auth {

inline constexpr auto keyFileName = "master.key";
inline constexpr auto previousKeyFileName = "master.key.prev";

/// The ".qza" files directly in the folder.
QFileInfoList entryFiles(const QString& dir);

/// The older auth folders that hold auth data. What the scan of APPDATA finds counts only if it holds an entry in our
/// own format: callers delete these folders, and "auth" is a name that other programs use too.
QStringList legacyAuthDirs(const QString& authDir, bool scanAppData);

/// When the cookie index in `dir` was last written; none unless `key` opens it.
std::optional<QDateTime> indexStamp(const QString& dir, const QByteArray& key);

/// Copies the entries and the device id over those in `target`, and empties `source` once all of them have arrived.
/// The copies pass `gate`, when there is one: where it is closed, none arrives, and `source` stays.
void adoptDir(const QString& source, const QString& target, const QByteArray& key, const StoreGate* gate = nullptr);

/// Deletes the files in `dir` that are ours, and nothing else.
void wipeAuthDir(const QString& dir);

/// Empties an outdated folder. Entries under `key` that `target` lacks, which an adoption that failed in part has left
/// behind, are copied first; if that fails again, the folder is kept.
void retireDir(const QString& dir, const QString& target, const QByteArray& key, const StoreGate* gate = nullptr);

} // namespace zz::auth
