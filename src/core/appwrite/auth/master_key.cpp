#include "core/appwrite/auth/master_key.h"

#include "async/background.h"
#include "async/timing.h"
#include "base/encoding.h"
#include "core/appwrite/auth/auth_dirs.h"
#include "core/appwrite/auth/auth_entries.h"
#include "core/crypto/crypto.h"
#include "core/device/windows_dpapi.h"
#include "core/logger/logger.h"
#include "platform/files.h"

namespace zz::auth {
namespace {

constexpr auto storeKey = "auth_master_key_v1";
constexpr auto storeLimit = 5s;
constexpr auto sourceAfterLoss = "new-after-loss";

using Candidates = std::vector<MasterKey>;

struct StoredKey {
    QByteArray bytes;
    bool readFailed = false;
};

struct KeyFile {
    QByteArray key;
    bool isProtected = true;
};

void warnOfCurrentError(const QString& prefix) {
    Logger::bootstrap().warning(prefix + errorText(std::current_exception()));
}

Task<StoredKey> readStoredKey(Clock& clock, std::shared_ptr<SecureStorage> store) {
    try {
        const std::optional<QString> text = co_await timeout(clock, storeLimit, store->read(storeKey));
        const auto bytes = decodeBase64(text.value_or(QString()));
        if (!bytes)
            throw Error("the key is not base64");
        co_return StoredKey{.bytes = *bytes};
    } catch (...) {
        warnOfCurrentError("[SecureAuth] OS key store read failed: ");
        co_return StoredKey{.bytes = {}, .readFailed = true};
    }
}

std::optional<KeyFile> readKeyFile(const QString& path) {
    try {
        const auto content = platform::readFile(path);
        if (!content)
            return std::nullopt;
        if (const auto key = WindowsDpapi::unprotect(*content); key && key->size() == masterKeySize)
            return KeyFile{.key = *key};
        if (content->size() == masterKeySize)
            return KeyFile{.key = *content, .isProtected = false};
    } catch (...) {
        warnOfCurrentError("[SecureAuth] Key copy read failed: ");
    }
    return std::nullopt;
}

Candidates collectCandidates(const QByteArray& stored, const QStringList& dirs) {
    Candidates candidates;
    const auto add = [&](const QByteArray& bytes, const QString& source) {
        if (bytes.size() == masterKeySize && std::ranges::count(candidates, bytes, &MasterKey::bytes) == 0)
            candidates.push_back({bytes, source});
    };
    add(stored, "os-store");
    for (const QString& dir : dirs) {
        for (const char* name : {keyFileName, previousKeyFileName}) {
            if (const auto file = readKeyFile(dir + '/' + name))
                add(file->key, dir == dirs.first() ? "local" : "local-legacy");
        }
    }
    return candidates;
}

bool opensAnyEntry(const QString& folder, const QByteArray& key) {
    const AuthEntries entries(folder, key);
    return std::ranges::any_of(entryFiles(folder), [&](const QFileInfo& entry) {
        QFile file(entry.filePath());
        return file.open(QIODevice::ReadOnly) && entries.decode(file.readAll());
    });
}

MasterKey keyWithoutIndex(const Candidates& candidates, const QStringList& dirs, bool storeFailed) {
    // A user who is not signed in has no cookie index, but may well have WireGuard entries.
    for (const MasterKey& candidate : candidates) {
        if (opensAnyEntry(dirs.first(), candidate.bytes))
            return candidate;
    }
    if (std::ranges::any_of(dirs, [](const QString& dir) { return !entryFiles(dir).isEmpty(); })) {
        Logger::bootstrap().warning(
            QString("[SecureAuth] Auth data present but no known key opens it (os store read failed: %1) — starting a "
                    "new key, previous copy kept for recovery")
                .arg(storeFailed ? "true" : "false"));
        return {crypto::randomBytes(masterKeySize), sourceAfterLoss};
    }
    return candidates.empty() ? MasterKey{crypto::randomBytes(masterKeySize), "new"} : candidates.front();
}

/// Where the newest cookie index lies, and which folders have one that some candidate opens.
struct Survey {
    std::optional<MasterKey> key;
    QString bestDir;
    QStringList openedDirs;
};

Survey survey(const Candidates& candidates, const QStringList& dirs) {
    Survey found;
    QDateTime newest;
    for (const QString& dir : dirs) {
        for (const MasterKey& candidate : candidates) {
            const auto stamp = indexStamp(dir, candidate.bytes);
            if (!stamp)
                continue;
            found.openedDirs << dir;
            if (!found.key || *stamp > newest) {
                found.key = candidate;
                found.bestDir = dir;
                newest = *stamp;
            }
        }
    }
    found.openedDirs.removeDuplicates();
    return found;
}

void keepAsPrevious(const QString& folder, const QByteArray& key, const StoreGate* gate) {
    try {
        platform::writeFileAtomically(folder + '/' + previousKeyFileName, WindowsDpapi::protect(key).value(),
                                      platform::FileAccess::ownerOnly, platform::RefusedRename::writeInPlace, gate);
    } catch (...) {
        warnOfCurrentError("[SecureAuth] Key copy rotate failed: ");
    }
}

/// Whether "master.key" now holds the key, protected.
bool writeKeyFile(const QString& folder, const MasterKey& key, const StoreGate* gate) {
    try {
        const QString path = folder + '/' + keyFileName;
        const auto existing = readKeyFile(path);
        if (existing && existing->isProtected && crypto::constantTimeEquals(existing->key, key.bytes))
            return true;
        const auto blob = WindowsDpapi::protect(key.bytes);
        if (!blob) {
            Logger::bootstrap().warning("[SecureAuth] DPAPI protect failed");
            return false;
        }
        if (existing && key.source == sourceAfterLoss)
            keepAsPrevious(folder, existing->key, gate);
        platform::writeFileAtomically(path, *blob, platform::FileAccess::ownerOnly,
                                      platform::RefusedRename::writeInPlace, gate);
        return true;
    } catch (...) {
        warnOfCurrentError("[SecureAuth] Key backup failed: ");
        return false;
    }
}

/// The key and the folders that it makes obsolete.
struct Settlement {
    MasterKey key;
    bool keyFileHolds = false;
    QString adoptFrom;
    QStringList retire;
};

/// `dirs` begins with the auth folder.
Settlement settleKey(const StoredKey& stored, const QStringList& dirs, const StoreGate* gate) {
    const QString& folder = dirs.first();
    const Candidates candidates = collectCandidates(stored.bytes, dirs);
    const Survey found = survey(candidates, dirs);
    Settlement settled{.key = found.key ? *found.key : keyWithoutIndex(candidates, dirs, stored.readFailed)};
    settled.keyFileHolds = writeKeyFile(folder, settled.key, gate);
    if (found.key && found.bestDir != folder)
        settled.adoptFrom = found.bestDir;
    for (const QString& dir : found.openedDirs) {
        if (dir != folder && dir != found.bestDir)
            settled.retire << dir;
    }
    return settled;
}

void moveFolders(const Settlement& settled, const QString& folder, const StoreGate* gate) {
    if (!settled.adoptFrom.isEmpty())
        adoptDir(settled.adoptFrom, folder, settled.key.bytes, gate);
    for (const QString& dir : settled.retire)
        retireDir(dir, folder, settled.key.bytes, gate);
}

} // namespace

Task<MasterKey> resolveMasterKey(Clock& clock, std::shared_ptr<SecureStorage> store, QString folder,
                                 QStringList legacyDirs, std::shared_ptr<const StoreGate> gate) {
    const StoredKey stored = co_await readStoredKey(clock, store);
    const QStringList dirs = QStringList{folder} + legacyDirs;
    const Settlement settled =
        co_await runInBackground([stored, dirs, gate] { return settleKey(stored, dirs, gate.get()); });
    // A failed write leaves the store as it was.
    bool storeHolds = !stored.readFailed && crypto::constantTimeEquals(stored.bytes, settled.key.bytes);
    try {
        co_await timeout(clock, storeLimit, store->write(storeKey, QString::fromLatin1(settled.key.bytes.toBase64())));
        storeHolds = true;
    } catch (...) {
        warnOfCurrentError("[SecureAuth] OS key store write failed: ");
    }
    // Emptying a legacy folder deletes its "master.key", which may be the only other copy of the key.
    if (settled.adoptFrom.isEmpty() && settled.retire.isEmpty())
        co_return settled.key;
    if (settled.keyFileHolds || storeHolds)
        co_await runInBackground([settled, folder, gate] { moveFolders(settled, folder, gate.get()); });
    else
        Logger::bootstrap().warning("[SecureAuth] Master key not saved — previous locations kept");
    co_return settled.key;
}

} // namespace zz::auth
