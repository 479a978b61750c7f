#include "core/appwrite/auth/auth_entries.h"
#include "core/appwrite/encrypted_cookie_storage.h"
#include "core/device/device_identity.h"
#include "core/device/windows_dpapi.h"
#include "core/directories/app_directories.h"
#include "core/storage/auth_folder.h"
#include "core/storage/secure_storage.h"
#include "helpdesk_sdk/store/box_store.h"
#include "support/backend/backend_installs.h"
#include "support/core/log_recorder.h"
#include "support/environment.h"
#include "support/manual_clock.h"
#include "support/waiting.h"

#include <QDir>

#include <gmock/gmock.h>

namespace zz::test {
namespace {

/// One store of the user's, with an entry written, then closed; gives a write that comes after.
struct Store {
    const char* name;
    std::function<Task<>(const QString& folder)> writeAroundClose;
};

/// Every file with its bytes: a write that was refused changes none.
QMap<QString, QByteArray> filesIn(const QString& folder) {
    QMap<QString, QByteArray> files;
    for (const QString& name : QDir(folder).entryList(QDir::Files | QDir::Hidden))
        files.insert(name, readFile(folder + '/' + name));
    return files;
}

/// Fails unless `waiting`, a change that waited for its turn as the store closed, was refused too; then gives `later`.
Task<> refusedWhileWaiting(Task<> waiting, std::function<Task<>()> later) {
    if (const auto written = co_await attempt(std::move(waiting));
        written || !errorAs<StoreClosedException>(written.error()))
        throw Error("the waiting change was not refused");
    co_await later();
}

const Store secureStore{"secureStore", [](const QString& folder) {
                            auto store = std::make_shared<SecureStorage>(folder + "/secure_store.dat");
                            await(store->write("selected_server", "AUTO"));
                            Task<> waiting = store->delete_("selected_server");
                            await(store->close());
                            return refusedWhileWaiting(std::move(waiting),
                                                       [store] { return store->write("session_secret_v1", "secret"); });
                        }};

const Store authStorage{"authStorage", [](const QString& folder) {
                            auto storage = std::make_shared<EncryptedCookieStorage>(folder, QByteArray(32, 'k'));
                            await(storage->init());
                            await(storage->write("api.example.test", "cookies"));
                            Task<> waiting = storage->write("api.example.test", "another user's");
                            await(storage->close());
                            return refusedWhileWaiting(std::move(waiting), [storage] {
                                return storage->write("wg-enroll-v1:node", "credentials");
                            });
                        }};

const Store chatBoxes{"chatBoxes", [](const QString& folder) {
                          auto store = std::make_shared<helpdesk::BoxStore>(
                              folder, helpdesk::BoxProtection{WindowsDpapi::protect, WindowsDpapi::unprotect},
                              helpdesk::Diagnostics{.failure = [](const QString& what, const ErrorPtr& error) {
                                  Logger("helpdesk").warning(what, error);
                              }});
                          await(store->open());
                          await(store->contacts.put("contact", Json("earlier")));
                          // A change that waits for its turn as the store closes is not written either.
                          Task<> waiting = store->contacts.put("contact", Json("waiting"));
                          await(store->close());
                          return [](auto store, Task<> waiting) -> Task<> {
                              if (co_await attempt(std::move(waiting)))
                                  throw Error("the waiting change was written");
                              co_await store->messages.put(1, Json("later"));
                          }(store, std::move(waiting));
                      }};

class ClosedStore : public testing::TestWithParam<Store> {};

TEST_P(ClosedStore, RefusesEveryLaterWriteWithAWarningAndLeavesItsFiles) {
    const QString folder = homePath("store");
    LogRecorder log;
    Task<> later = GetParam().writeAroundClose(folder);
    const QMap<QString, QByteArray> before = filesIn(folder);
    const Result<void> refused = await(attempt(std::move(later)));
    settleBackground();

    ASSERT_FALSE(refused);
    EXPECT_TRUE(errorAs<StoreClosedException>(refused.error())) << errorText(refused.error()).toStdString();
    EXPECT_THAT(before, testing::Not(testing::IsEmpty()));
    EXPECT_EQ(filesIn(folder), before);
    EXPECT_FALSE(log.messages(LoggerLevel::warning).filter("has been wiped").isEmpty());
}

INSTANTIATE_TEST_SUITE_P(, ClosedStore, testing::Values(secureStore, authStorage, chatBoxes),
                         [](const auto& info) { return std::string(info.param.name); });

/// A device binding that first asks for the id during the wipe, on a machine without an id of its own.
TEST(ClosedAuthStorage, KeepsNoNewDeviceIdButTheRunStillHasOne) {
    const BackendInstalls installs;
    ManualClock clock;
    await(SecureAuthStorage::install(clock, std::make_shared<SecureStorage>(SecureStorage::defaultPath())));
    ASSERT_TRUE(SecureAuthStorage::installedStorage);
    DeviceIdentity::Sources sources = DeviceIdentity::systemSources();
    sources.machineId = [] { return std::nullopt; };
    const QString file = authFolder() + "/device.id";
    const auto idOfARun = [&] { return await(DeviceIdentity(sources).get()); };

    const auto whileOpen = idOfARun();
    EXPECT_TRUE(whileOpen);
    EXPECT_EQ(idOfARun(), whileOpen) << "kept in " << file.toStdString();
    ASSERT_TRUE(QFile::remove(file));

    LogRecorder log;
    await(SecureAuthStorage::installedStorage->close());
    DeviceIdentity identity(sources);
    const auto whileClosed = await(identity.get());
    settleBackground();
    ASSERT_TRUE(whileClosed);
    EXPECT_NE(whileClosed, whileOpen);
    EXPECT_EQ(await(identity.get()), whileClosed);
    EXPECT_FALSE(QFileInfo::exists(file));
    EXPECT_FALSE(log.messages(LoggerLevel::warning).filter("refusing a write of device.id").isEmpty());
}

/// A key store that holds no key, and whose writes hang until they are answered.
struct HangingKeyStore : SecureStorage {
    HangingKeyStore() : SecureStorage(QString()) {}
    Task<std::optional<QString>> read(QString) override { return completed(std::optional<QString>()); }
    Task<> write(QString, QString) override {
        asked = true;
        return writing.task();
    }
    bool asked = false;
    Completer<> writing;
};

/// The install at start, held while it writes the key store and closed then by a wipe: it neither takes over the
/// older folder nor imports the plain cookies of an older version, which it would each write into the auth folder.
TEST(ClosedAuthStorage, AnInstallClosedMidWayWritesNothingMoreIntoTheFolder) {
    const BackendInstalls installs;
    ManualClock clock;
    const QByteArray key(32, 'a');
    const QString folder = authFolder();
    const QString older = qEnvironmentVariable("APPDATA") + "/Lumerand Software/auth";
    const auth::AuthEntries adopted(older, key);
    adopted.write(".index", R"(["host"])");
    adopted.write("host", "the earlier user's session");
    writeFile(older + "/master.key", *WindowsDpapi::protect(key));
    writeFile(older + "/device.id", "device");
    const QString jar = applicationSupportFolder() + "/cookies/jar";
    writeFile(jar + "/.index", R"(["old"])");
    writeFile(jar + "/old", "old cookies");
    const QMap<QString, QByteArray> olderFiles = filesIn(older);
    const QMap<QString, QByteArray> jarFiles = filesIn(jar);

    const auto store = std::make_shared<HangingKeyStore>();
    const Task<> installing = SecureAuthStorage::install(clock, store);
    waitUntil([&] { return store->asked; });
    const Task<> closing = SecureAuthStorage::close();
    const QMap<QString, QByteArray> atClose = filesIn(folder);
    store->writing.complete();
    await(closing);
    settleBackground();

    EXPECT_TRUE(installing.isDone());
    EXPECT_TRUE(atClose.contains("master.key")) << "the key was written before the wipe";
    EXPECT_EQ(filesIn(folder), atClose);
    EXPECT_EQ(filesIn(older), olderFiles);
    EXPECT_EQ(filesIn(jar), jarFiles);
}

/// Where the install made no storage, as where it failed or is still under way, a device binding that asks for the id
/// during the wipe has one for the run, but makes neither the deleted folder nor the file again.
class ClosedAuthStorageInstall : public testing::TestWithParam<bool> {};

TEST_P(ClosedAuthStorageInstall, KeepsNoDeviceId) {
    const bool underWay = GetParam();
    const BackendInstalls installs;
    ManualClock clock;
    const QString folder = authFolder();
    if (!underWay)
        writeFile(folder, "a file in the folder's place");
    const auto store = std::make_shared<HangingKeyStore>();
    const Task<> installing = SecureAuthStorage::install(clock, store);
    if (underWay)
        waitUntil([&] { return store->asked; });
    else
        await(installing);
    ASSERT_FALSE(SecureAuthStorage::installedStorage);
    DeviceIdentity::Sources sources = DeviceIdentity::systemSources();
    sources.machineId = [] { return std::nullopt; };

    const Task<> closing = SecureAuthStorage::close();
    // The wipe's removal.
    if (underWay)
        ASSERT_TRUE(QDir(folder).removeRecursively());
    else
        ASSERT_TRUE(QFile::remove(folder));
    LogRecorder log;
    const auto id = await(DeviceIdentity(sources).get());
    settleBackground();
    EXPECT_TRUE(id);
    EXPECT_FALSE(QFileInfo::exists(folder));
    EXPECT_FALSE(log.messages(LoggerLevel::warning).filter("refusing a write of device.id").isEmpty());

    store->writing.complete();
    await(closing);
    settleBackground();
    EXPECT_FALSE(QFileInfo::exists(folder));
}

INSTANTIATE_TEST_SUITE_P(, ClosedAuthStorageInstall, testing::Values(false, true),
                         [](const auto& info) { return info.param ? "UnderWay" : "Failed"; });

} // namespace
} // namespace zz::test
