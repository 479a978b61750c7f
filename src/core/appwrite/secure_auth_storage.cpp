#include "core/appwrite/secure_auth_storage.h"

#include "async/background.h"
#include "core/appwrite/auth/auth_dirs.h"
#include "core/appwrite/auth/legacy_cookies.h"
#include "core/appwrite/auth/master_key.h"
#include "core/device/device_identity.h"
#include "core/logger/logger.h"
#include "core/storage/auth_folder.h"
#include "platform/files.h"

#include <QFileInfo>

namespace zz {
namespace {

std::optional<Task<>> installing;
/// Of the install, and then of the storage that it makes: both write into the auth folder.
std::shared_ptr<StoreGate> installGate;

} // namespace

Task<> SecureAuthStorage::install(Clock& clock, std::shared_ptr<SecureStorage> store) {
    installGate = std::make_shared<StoreGate>("auth storage",
                                              [](const QString& warning) { Logger("authStorage").warning(warning); });
    // Until the storage exists, and for good where the install fails, the device's id is written straight away, but
    // not once the wipe has closed the install: it would make the deleted folder again.
    DeviceIdentity::installedWriter = [gate = installGate](QString path, QByteArray content) -> Task<> {
        if (const ErrorPtr refused = gate->refusal("a write of " + QFileInfo(path).fileName()))
            return failed(refused);
        return runInBackground([path, content, gate] {
            platform::writeFileAtomically(path, content, platform::FileAccess::inherited, platform::RefusedRename::fail,
                                          gate.get());
        });
    };
    installing = installNow(clock, std::move(store), installGate);
    return *installing;
}

Task<> SecureAuthStorage::installed() {
    return installing ? *installing : completed();
}

Task<> SecureAuthStorage::close() {
    // At once, not once the install has ended: it may hang, and write after the wipe has deleted the folder.
    if (installGate)
        installGate->close();
    co_await installed();
    if (const auto storage = installedStorage)
        co_await storage->close();
}

Task<> SecureAuthStorage::installNow(Clock& clock, std::shared_ptr<SecureStorage> store,
                                     std::shared_ptr<StoreGate> gate) {
    try {
        const QString folder = authFolder();
        const QStringList legacy = co_await runInBackground([folder, gate] {
            gate->requireOpen();
            platform::createFolders(folder);
            return auth::legacyAuthDirs(folder, auth::entryFiles(folder).isEmpty());
        });
        const auth::MasterKey key = co_await auth::resolveMasterKey(clock, store, folder, legacy, gate);
        installedStorage = std::make_shared<EncryptedCookieStorage>(folder, key.bytes, gate);
        // The device's fallback id lives in the same folder, and must not come back once the storage is closed.
        DeviceIdentity::installedWriter = [storage = installedStorage](QString path, QByteArray content) {
            return storage->writeFile(std::move(path), std::move(content));
        };
        Logger::bootstrap().info("[SecureAuth] Encrypted auth storage installed (key source: " + key.source + ")");

        const auth::AuthEntries entries(folder, key.bytes, gate);
        co_await runInBackground([entries] { auth::migrateLegacyCookies(entries); });
    } catch (...) {
        Logger::bootstrap().warning("[SecureAuth] Install failed, falling back to SDK defaults",
                                    std::current_exception());
    }
}

Task<QString> SecureAuthStorage::authDir() {
    co_return authFolder();
}

Task<QStringList> SecureAuthStorage::legacyAuthDirs(bool scanAppData) {
    return runInBackground([scanAppData] { return auth::legacyAuthDirs(authFolder(), scanAppData); });
}

} // namespace zz
