#include "core/appwrite/auth/auth_entries.h"
#include "core/appwrite/secure_auth_storage.h"
#include "core/crypto/crypto.h"
#include "core/device/windows_dpapi.h"
#include "core/directories/app_directories.h"
#include "platform/process.h"
#include "support/backend/backend_installs.h"
#include "support/core/log_recorder.h"
#include "support/core/store_container.h"
#include "support/environment.h"
#include "support/waiting.h"

#include <QDir>
#include <QProcess>

#include <gmock/gmock.h>

namespace zz::test {
namespace {

using auth::AuthEntries;
using testing::ElementsAre;
using testing::IsEmpty;

const QByteArray keyA(32, 'a');
const QByteArray keyB(32, 'b');
const QString storeKey = "auth_master_key_v1";

QStringList filesIn(const QString& dir) {
    return QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
}

class AuthStorage : public testing::Test {
protected:
    /// As at the app's start. Gives the source of the master key.
    QString start() {
        BackendInstalls::forget();
        log.clear();
        await(SecureAuthStorage::install(clock, store));
        return log.text().section("(key source: ", 1).section(')', 0, 0);
    }
    std::optional<QString> read(const QString& key) { return await(SecureAuthStorage::installedStorage->read(key)); }
    void write(const QString& key, const QString& value) {
        await(SecureAuthStorage::installedStorage->write(key, value));
    }
    QByteArray storedKey() { return QByteArray::fromBase64(await(store->read(storeKey)).value().toLatin1()); }
    static std::optional<QByteArray> keyInFile(const QString& path) { return WindowsDpapi::unprotect(readFile(path)); }

    /// An auth folder with a session that was last used `daysAgo`.
    static AuthEntries seed(const QString& dir, const QByteArray& key, const QString& session, int daysAgo) {
        const AuthEntries entries(dir, key);
        entries.write(".index", R"(["host"])");
        entries.write("host", session);
        writeFile(dir + "/master.key", *WindowsDpapi::protect(key));
        QFile index(entries.fileOf(".index"));
        EXPECT_TRUE(index.open(QIODevice::ReadWrite));
        index.setFileTime(QDateTime::currentDateTime().addDays(-daysAgo), QFile::FileModificationTime);
        return entries;
    }

    BackendInstalls installs;
    LogRecorder log;
    ManualClock clock;
    std::shared_ptr<SecureStorage> store = std::make_shared<SecureStorage>(SecureStorage::defaultPath());
    QString folder = await(SecureAuthStorage::authDir());
    QString appData = homePath("AppData/Roaming");
    QString oldFolder = appData + "/Lumerand Software/auth";
};

TEST_F(AuthStorage, ReadsAFileMadeByAnotherImplementation) {
    // From Python's hmac and cryptography, for the key "wg-enroll-v1:7" under 32 times "a".
    const QString file = folder + "/b15f6c764c528c8934243a8aed8d70813a8b43fd562a890b6ce18297d677e579.qza";
    writeFile(file,
              QByteArray::fromHex("515a4131000102030405060708090a0bd6cc8a305ebf9648d17c34a29cfa4a0919b05b5ca88e20e9"));
    const AuthEntries entries(folder, keyA);
    EXPECT_EQ(entries.read("wg-enroll-v1:7"), "ключ");
    EXPECT_EQ(AuthEntries(folder, keyB).decode(readFile(file)), std::nullopt);

    entries.write("empty", "");
    const QByteArray empty = readFile(entries.fileOf("empty"));
    EXPECT_EQ(empty.size(), 32);
    EXPECT_EQ(entries.read("empty"), "");
    EXPECT_NE(entries.encode(""), empty) << "the nonce must be fresh";

    const QByteArray good = readFile(file);
    for (const QByteArray& damaged : QByteArrayList{"", good.left(31), "QZA2" + good.mid(4), good.chopped(1),
                                                    QByteArray(good).replace(17, 1, "?")}) {
        writeFile(file, damaged);
        EXPECT_EQ(entries.read("wg-enroll-v1:7"), std::nullopt);
    }
    EXPECT_THAT(log.messages(), IsEmpty());
}

TEST_F(AuthStorage, KeepsEntriesSecretAndSurvivesTheLossOfEitherCopyOfTheKey) {
    ASSERT_EQ(start(), "new");
    const QByteArray key = storedKey();
    // No cookie index: a user who is not signed in.
    write("wg-enroll-v1:7", "private-key");
    const QString entry = AuthEntries(folder, key).fileOf("wg-enroll-v1:7");
    EXPECT_FALSE(readFile(entry).contains("private-key"));
    EXPECT_EQ(keyInFile(folder + "/master.key"), key);

    EXPECT_EQ(start(), "os-store");
    await(store->write(storeKey, keyB.toBase64()));
    EXPECT_EQ(start(), "local");
    EXPECT_EQ(storedKey(), key);
    QFile::remove(folder + "/master.key");
    EXPECT_EQ(start(), "os-store");
    writeFile(SecureStorage::defaultPath(), "damaged");
    EXPECT_EQ(start(), "local");
    EXPECT_TRUE(log.contains("[SecureAuth] OS key store read failed: "));
    EXPECT_FALSE(log.contains(key.toBase64()));
    EXPECT_EQ(read("wg-enroll-v1:7"), "private-key");

    await(SecureAuthStorage::installedStorage->delete_("wg-enroll-v1:7"));
    EXPECT_THAT(filesIn(folder), ElementsAre("master.key"));
}

TEST_F(AuthStorage, StartsANewKeyWhenNoneOpensTheEntriesAndKeepsWhatWasThere) {
    const AuthEntries lost = seed(folder, keyA, "session", 1);
    writeFile(folder + "/master.key", keyB);

    EXPECT_EQ(start(), "new-after-loss");
    EXPECT_EQ(read("host"), std::nullopt);
    EXPECT_EQ(lost.read("host"), "session");
    EXPECT_EQ(keyInFile(folder + "/master.key.prev"), keyB);
    EXPECT_EQ(keyInFile(folder + "/master.key"), storedKey());
}

TEST_F(AuthStorage, ProtectsARawKeyFile) {
    seed(folder, keyA, "session", 1);
    writeFile(folder + "/master.key", keyA);

    EXPECT_EQ(start(), "local");
    EXPECT_EQ(read("host"), "session");
    EXPECT_EQ(keyInFile(folder + "/master.key"), keyA);
}

TEST_F(AuthStorage, GoesOnWithoutAKeyStoreThatHangs) {
    struct Hanging : SecureStorage {
        using SecureStorage::SecureStorage;
        Task<std::optional<QString>> read(QString) override { return reading.task(); }
        Task<> write(QString, QString) override { return writing.task(); }
        Completer<std::optional<QString>> reading;
        Completer<> writing;
    };
    seed(folder, keyA, "session", 1);
    const Task<> install = SecureAuthStorage::install(clock, std::make_shared<Hanging>(QString()));
    for (int call = 0; call < 2; ++call) {
        waitUntil([&] { return clock.pendingTimers() == 1; });
        clock.advance(5s);
    }
    await(install);
    EXPECT_EQ(read("host"), "session");
}

TEST_F(AuthStorage, NeverFailsTheStart) {
    writeFile(folder, "a file in the folder's place");
    start();
    EXPECT_FALSE(SecureAuthStorage::installedStorage);
    EXPECT_TRUE(log.contains("[SecureAuth] Install failed, falling back to SDK defaults"));
}

TEST_F(AuthStorage, TakesOverTheNewestFolderAndEmptiesTheOthers) {
    const QString oldest = applicationSupportFolder() + "/auth";
    seed(folder, keyA, "stale", 5);
    seed(oldest, keyA, "ancient", 9);
    seed(oldFolder, keyB, "newest", 1);
    writeFile(oldFolder + "/device.id", "device");
    writeFile(oldFolder + "/notes.txt", "the user's");

    EXPECT_EQ(start(), "local-legacy");
    EXPECT_EQ(read("host"), "newest");
    EXPECT_EQ(readFile(folder + "/device.id"), "device");
    EXPECT_THAT(filesIn(oldFolder), ElementsAre("notes.txt"));
    EXPECT_THAT(filesIn(oldest), IsEmpty());
    EXPECT_EQ(start(), "os-store");
    EXPECT_EQ(read("host"), "newest");
}

TEST_F(AuthStorage, KeepsAnOldFolderUntilEveryEntryHasArrived) {
    const AuthEntries old = seed(oldFolder, keyA, "session", 1);
    old.write("wg-enroll-v1:7", "private-key");
    {
        const BlockedWrites blocked(AuthEntries(folder, keyA).fileOf("wg-enroll-v1:7"));
        for (int run = 0; run < 2; ++run) {
            start();
            EXPECT_EQ(read("host"), "session");
            EXPECT_EQ(old.read("wg-enroll-v1:7"), "private-key");
        }
    }
    start();
    EXPECT_EQ(read("wg-enroll-v1:7"), "private-key");
    EXPECT_THAT(filesIn(oldFolder), IsEmpty());
}

TEST_F(AuthStorage, EmptiesNoOldFolderWhileItHoldsTheOnlyCopyOfTheKey) {
    const AuthEntries old = seed(oldFolder, keyA, "session", 1);
    const QString outdated = applicationSupportFolder() + "/auth";
    seed(outdated, keyA, "ancient", 9);
    {
        const BlockedWrites keyFile(folder + "/master.key");
        {
            const BlockedWrites keyStore(SecureStorage::defaultPath());
            EXPECT_EQ(start(), "local-legacy");
            EXPECT_EQ(keyInFile(oldFolder + "/master.key"), keyA);
            EXPECT_EQ(old.read("host"), "session");
            EXPECT_EQ(keyInFile(outdated + "/master.key"), keyA);
        }
        // The key store alone is a safe copy.
        EXPECT_EQ(start(), "local-legacy");
        EXPECT_EQ(read("host"), "session");
        EXPECT_THAT(filesIn(oldFolder), IsEmpty());
        EXPECT_THAT(filesIn(outdated), IsEmpty());
    }
    EXPECT_EQ(start(), "os-store");
    EXPECT_EQ(read("host"), "session");
    EXPECT_EQ(keyInFile(folder + "/master.key"), keyA);
}

TEST_F(AuthStorage, TheScanPassesOverOtherProgramsFolders) {
    const QString hexName = QString(64, 'f') + ".qza";
    seed(appData + "/Renamed/auth", keyA, "session", 1);
    writeFile(appData + "/KeyOnly/auth/master.key", keyB);
    writeFile(appData + "/OtherName/auth/reads.qza", "QZA1 of another program");
    writeFile(appData + "/OtherMagic/auth/" + hexName, "PK");
    writeFile(oldFolder + "/master.key", keyB);

    EXPECT_THAT(await(SecureAuthStorage::legacyAuthDirs(false)), ElementsAre(oldFolder));
    EXPECT_THAT(await(SecureAuthStorage::legacyAuthDirs(true)), ElementsAre(oldFolder, appData + "/Renamed/auth"));
    start();
    EXPECT_EQ(read("host"), "session");
    EXPECT_THAT(await(SecureAuthStorage::legacyAuthDirs(true)), ElementsAre(oldFolder));
}

TEST_F(AuthStorage, ImportsPlainCookiesAndDeletesNothingElse) {
    const QString root = applicationSupportFolder() + "/cookies";
    seed(folder, keyA, "current", 1);
    writeFile(root + "/jar/.index", R"(["old","host"])");
    writeFile(root + "/jar/old", "old cookies");
    writeFile(root + "/jar/host", "outdated");
    writeFile(root + "/jar/broken", "\xff");
    writeFile(root + "/recipes.txt", "the user's");
    writeFile(root + "/photos/a.jpg", "the user's");

    start();
    EXPECT_TRUE(log.contains("Migration incomplete (3 ok, 1 failed)"));
    EXPECT_EQ(filesIn(root + "/jar").size(), 4);

    QFile::remove(root + "/jar/broken");
    start();
    EXPECT_EQ(read(".index"), R"(["host","old"])");
    EXPECT_EQ(read("old"), "old cookies");
    EXPECT_EQ(read("host"), "current");
    EXPECT_THAT(filesIn(root), ElementsAre("photos", "recipes.txt"));

    QDir(root).removeRecursively();
    writeFile(root + "/.index", "[]");
    start();
    EXPECT_FALSE(QFileInfo::exists(root));
}

TEST_F(AuthStorage, AKillDuringAWriteLeavesTheEntryOldOrNew) {
    constexpr auto folderVariable = "ZZ_KILLED_AUTH_FOLDER";
    const QString padding(200'000, 'x');
    if (qEnvironmentVariableIsSet(folderVariable)) {
        for (qint64 round = 0;; ++round)
            AuthEntries(qEnvironmentVariable(folderVariable), keyA).write("entry", QString::number(round) + padding);
    }

    const AuthEntries entries(folder, keyA);
    entries.write("entry", padding);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(folderVariable, folder);
    for (int kill = 0; kill < 5; ++kill) {
        const QString temporary = entries.fileOf("entry") + ".tmp";
        QFile::remove(temporary);
        QProcess writer;
        writer.setProcessEnvironment(environment);
        writer.start(platform::executablePath(), {"--gtest_filter=AuthStorage.AKillDuringAWrite*"});
        waitUntil([&] { return QFileInfo::exists(temporary); });
        writer.kill();
        ASSERT_TRUE(writer.waitForFinished());
        ASSERT_TRUE(entries.read("entry").value_or("").endsWith(padding));
    }
}

} // namespace
} // namespace zz::test
