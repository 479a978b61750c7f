/// Opens the encrypted auth storage at start, and brings in what older versions left elsewhere.
#pragma once

#include "async/clock.h"
#include "core/appwrite/encrypted_cookie_storage.h"
#include "core/storage/secure_storage.h"

namespace zz {

class SecureAuthStorage {
public:
    /// Null until `install` has succeeded; backend clients then keep their cookies in memory only.
    static inline std::shared_ptr<EncryptedCookieStorage> installedStorage;

    /// The last of the three installs at start, before any backend client exists. Never fails.
    static Task<> install(Clock& clock = systemClock(), std::shared_ptr<SecureStorage> store = SecureStorage::shared());
    /// Ends when the install under way, which writes the master key and brings in older entries, has. Never fails.
    static Task<> installed();

    /// For a wipe of the app's data: the install under way writes nothing more into the auth folder from now on, and
    /// neither does the storage, once there is one (`EncryptedCookieStorage::close`). Ends when both have ended what
    /// was under way.
    static Task<> close();

    /// Not created by asking.
    static Task<QString> authDir();
    /// The auth folders of older versions that still hold auth data. `scanAppData` also looks into every program's
    /// folder for entries in our format.
    static Task<QStringList> legacyAuthDirs(bool scanAppData);

private:
    static Task<> installNow(Clock& clock, std::shared_ptr<SecureStorage> store, std::shared_ptr<StoreGate> gate);
};

} // namespace zz
