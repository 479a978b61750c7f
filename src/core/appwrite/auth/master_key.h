/// Finds the master key that opens the auth entries, or makes one, and keeps its two copies: in the secure key store
/// and as a protected file beside the entries.
#pragma once

#include "async/clock.h"
#include "core/storage/secure_storage.h"

namespace zz::auth {

struct MasterKey {
    QByteArray bytes;
    /// "os-store", "local", "local-legacy", "new" or "new-after-loss".
    QString source;
};

/// Also moves the newest entries into `folder` and empties the legacy folders that this makes obsolete, but only once
/// the key file or the key store holds the key: a legacy folder may keep the only other copy. Every file that it
/// writes into `folder` passes `gate`, when there is one: once that is closed, none is written. A legacy folder may
/// still be emptied then, which only deletes, as the wipe does anyway.
Task<MasterKey> resolveMasterKey(Clock& clock, std::shared_ptr<SecureStorage> store, QString folder,
                                 QStringList legacyDirs, std::shared_ptr<const StoreGate> gate = nullptr);

} // namespace zz::auth
