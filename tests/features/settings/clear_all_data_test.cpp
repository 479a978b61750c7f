#include "async/background.h"
#include "core/device/windows_dpapi.h"
#include "core/directories/app_directories.h"
#include "core/preferences/legacy_settings_migration.h"
#include "core/storage/auth_folder.h"
#include "features/connection/model/core_config_files.h"
#include "features/rule_sets/bundled_rule_sets_service.h"
#include "features/settings/data/clear_all_data.h"
#include "features/support/notifier/chat_environment.h"
#include "features/support/support_chat_storage.h"
#include "helpdesk_sdk/store/box_store.h"
#include "platform/command_line.h"
#include "platform/files.h"
#include "platform/known_folders.h"
#include "platform/single_instance.h"
#include "support/backend/backend_installs.h"
#include "support/core/fake_system.h"
#include "support/core/log_recorder.h"
#include "support/core/store_container.h"
#include "support/environment.h"
#include "support/manual_clock.h"
#include "support/printers.h"
#include "support/waiting.h"

#include <QDir>
#include <QScopeGuard>
#include <QStandardPaths>

#include <gmock/gmock.h>
#include <semaphore>

namespace zz::test {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

/// The app's files as this and older versions leave them, among those of the user and of other programs.
struct ClearAllData : testing::Test {
    ClearAllData() {
        await(container.preferences->setString("theme_mode", "light"));
        await(SecureStorage::shared()->write("session_secret_v1", "secret"));
        for (const QString& file : ours())
            writeFile(file, "QZA1 ours");
        for (const QString& file : theirs())
            writeFile(file, "theirs");
        // A link with the name of a restart's folder, to a folder of the user's.
        EXPECT_TRUE(QFile::link(documents + "/kept", temp + "/qzpn_reset_link.lnk"));
        // An older installation's settings, which every start would import until told that they are.
        writeFile(olderSettings, R"({"pref.theme_mode": "black"})");
    }

    // On Windows the documents folder is the user's own and outlives the test, so it must leave it as it was.
    ~ClearAllData() override {
        QFile::remove(documents + "/report.txt");
        for (const char* folder : {"/kept", "/cookies"})
            QDir(documents + folder).removeRecursively();
    }

    QStringList ours() const {
        return {
            support + "/app.log",
            support + "/rule_sets/geo.srs",
            support + "/chatwoot/chatwoot_messages.box",
            support + "/db.sqlite-shm",
            // A jar of cookies at the top of the folder, and one below it.
            documents + "/cookies/.index",
            documents + "/cookies/a.example",
            documents + "/cookies/old/.index",
            authFolder() + "/index.qza",
            authFolder() + "/anything.txt",
            appData + "/Lumerand Software/auth/master.key",
            appData + "/Another Program/auth/" + QString(64, 'a') + ".qza",
            temp + '/' + CoreConfigFiles::nameOf(CoreConfigFiles::stemOf("{}")),
            temp + "/zizuvidezez-update-131.exe",
            temp + "/zizuvidezez-update-131.exe.part",
            temp + "/qzpn_reset_Ab12/relaunch.bat",
        };
    }
    QStringList theirs() const {
        return {
            documents + "/cookies/notes/list.txt",
            documents + "/report.txt",
            documents + "/kept/keep.txt",
            appData + "/Another Program/auth/their-own.txt",
            appData + "/Another Program/settings.ini",
            temp + "/someone-else.log",
            temp + "/zizuvidezez-notes.txt",
            temp + "/config_mine.json",
        };
    }

    StoreContainer container;
    FakeSystem system{container};
    LogRecorder log;
    const QString support = applicationSupportFolder();
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    const QString appData = qEnvironmentVariable("APPDATA");
    const QString temp = platform::temporaryFolder();
    const QString olderSettings = appData + "/Older Copy/" + QFileInfo(support).fileName() + "/preferences.json";
};

TEST_F(ClearAllData, DeletesWhatIsTheAppsAndNothingElseAndRestarts) {
    await(clearAllDataAndRestart(container, Tunnel::leaveAlone));

    for (const QString& file : ours())
        EXPECT_FALSE(QFileInfo::exists(file)) << file.toStdString();
    for (const QString& file : theirs())
        EXPECT_EQ(readFile(file), "theirs") << file.toStdString();
    EXPECT_FALSE(QFileInfo::exists(authFolder()));
    EXPECT_FALSE(QFileInfo::exists(appData + "/Lumerand Software/auth"));
    // On Windows the link is a shortcut, a file of its own, which may stay.
    EXPECT_FALSE(QFileInfo(temp + "/qzpn_reset_link.lnk").isSymbolicLink());
    EXPECT_TRUE(QFileInfo::exists(olderSettings));

    EXPECT_EQ(await(SecureStorage::shared()->read("session_secret_v1")), std::nullopt);
    // Only the mark that keeps the older settings from coming back.
    EXPECT_THAT(QDir(support).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                ElementsAre(PreferencesStore::fileName.toString()));
    const auto stored = preferencesOnDisk()->values();
    EXPECT_THAT(stored,
                ElementsAre(testing::Pair(QString(LegacySettingsMigration::importedKey), PreferenceValue(true))));
    EXPECT_EQ(system.relaunches, 1);
    EXPECT_EQ(system.exitCode, 0);

    // Without a tunnel to stop, the secure store comes first.
    const QStringList messages = log.messages();
    const qsizetype start = messages.indexOf("Clear-all: starting full wipe");
    ASSERT_GE(start, 0);
    EXPECT_EQ(messages.value(start + 1), "Clear-all: secure storage cleared");
    EXPECT_THAT(log.messages(LoggerLevel::warning).filter("Clear-all"), IsEmpty());
}

TEST_F(ClearAllData, LeavesTheRunningInstancesLockAndChannel) {
    platform::SingleInstance running(support);
    ASSERT_EQ(running.claim(""), platform::SingleInstance::Claim::first);
    const QByteArray channel = readFile(support + "/instance.channel");
    ASSERT_FALSE(channel.isEmpty());

    await(clearAllDataAndRestart(container, Tunnel::leaveAlone));
    EXPECT_EQ(readFile(support + "/instance.channel"), channel);
    // A start until the restart finds the lock taken.
    platform::OutputFile later(support + "/instance.lock", platform::OutputFile::Mode::append);
    EXPECT_FALSE(later.tryLock());
}

TEST_F(ClearAllData, WhatRunsOnDuringTheWipeWritesNothingBack) {
    // A component that stores its setting after the preferences went, and one just before the process ends.
    std::vector<Task<bool>> writes;
    log.onRecord([&](const LogRecord& record) {
        if (record.message == "Clear-all: preferences cleared" || record.message == "Clear-all: done, restarting")
            writes.push_back(container.preferences->setString("window_position", "10,20"));
    });
    await(clearAllDataAndRestart(container, Tunnel::leaveAlone));
    ASSERT_EQ(writes.size(), 2U);
    for (Task<bool>& write : writes)
        EXPECT_FALSE(await(std::move(write)));
    await(container.preferences->flush());

    EXPECT_THAT(preferencesOnDisk()->values(),
                ElementsAre(testing::Pair(QString(LegacySettingsMigration::importedKey), PreferenceValue(true))));
}

// Stores whose last writes hang, as on a network folder that does not answer, and answer once the wipe is over.
TEST_F(ClearAllData, AStoreThatDoesNotCloseHoldsTheWipeUpOnlyForALimitAndWritesNothingAfter) {
    const BackendInstalls installs;
    // Shared, as the workers may still hold it when the test has ended.
    const auto answered = std::make_shared<std::counting_semaphore<2>>(0);
    auto answer = qScopeGuard([answered] { answered->release(2); });
    const auto store = std::make_shared<helpdesk::BoxStore>(
        SupportChatStorage::directory(), helpdesk::BoxProtection{[answered](QByteArrayView plain) {
                                                                     answered->acquire();
                                                                     return WindowsDpapi::protect(plain);
                                                                 },
                                                                 WindowsDpapi::unprotect});
    container.overrideWithValue(chatEnvironmentProvider,
                                helpdesk::ChatEnvironment{.server = {container.clock, {}, {}}, .store = store});
    SecureStorage::Protection held = SecureStorage::systemProtection();
    held.protect = [answered, protect = held.protect](QByteArrayView plain) {
        answered->acquire();
        return protect(plain);
    };
    const auto secrets = std::make_shared<SecureStorage>(SecureStorage::defaultPath(), held);
    container.overrideWithValue(secureStorageProvider, secrets);
    await(store->open());
    settleBackground();
    const Task<> hanging[] = {store->messages.put(1, Json("the earlier user's")),
                              secrets->write("session_secret_v1", "the earlier user's")};
    waitUntil([&] { return hasBackgroundWork(); });
    // The install at start, which reads the master key from the secure store behind the write that hangs, on a clock
    // of its own that lets it wait. It then writes the key into the auth folder and into the secure store.
    ManualClock installClock;
    const Task<> installing = SecureAuthStorage::install(installClock, secrets);
    waitUntil([&] { return installClock.pendingTimers() > 0; });

    const Task<> wipe = clearAllDataAndRestart(container, Tunnel::leaveAlone);
    waitUntil([&] { return store->isClosed() && container.clock.pendingTimers() > 0; });
    container.clock.advance(4s);
    EXPECT_FALSE(wipe.isDone());
    container.clock.advance(1s);
    waitUntil([&] { return wipe.isDone(); });
    EXPECT_EQ(system.relaunches, 1);
    EXPECT_EQ(system.exitCode, 0);
    for (const char* store : {"the chat store", "the secure store", "the auth storage"})
        EXPECT_TRUE(log.contains(QString("Clear-all: closing %1 failed: ").arg(store))) << store;
    const QString box = SupportChatStorage::directory() + "/chatwootmessagesboxnames.messages.qzbox";
    const QStringList wiped{box, SecureStorage::defaultPath(), authFolder() + "/master.key"};
    for (const QString& file : wiped)
        EXPECT_FALSE(QFileInfo::exists(file)) << file.toStdString();
    EXPECT_FALSE(installing.isDone());

    // The restart finds none of their files, nor what an atomic write prepares.
    answer.dismiss();
    answered->release(2);
    waitUntil([&] { return installing.isDone() && std::ranges::all_of(hanging, &Task<>::isDone); });
    settleBackground();
    for (const Task<>& write : hanging)
        EXPECT_TRUE(errorAs<StoreClosedException>(write.error()));
    for (const QString& file : wiped) {
        EXPECT_FALSE(QFileInfo::exists(file)) << file.toStdString();
        EXPECT_FALSE(QFileInfo::exists(platform::temporaryNameOf(file))) << file.toStdString();
    }
    EXPECT_FALSE(QFileInfo::exists(SupportChatStorage::directory()));
    EXPECT_FALSE(QFileInfo::exists(authFolder()));
}

/// One of the app's folders, whose link leads to a folder where other programs keep files too.
struct MovedFolder {
    QString link;
    /// What the app leaves there, as an atomic write that was cut short does too.
    QStringList ours;
    /// Another program's, also under names that end as the app's do.
    QStringList theirs;
};

/// The shared logs' and the rule sets' folders, and an older version's auth folder, lead elsewhere; where the
/// parameter says so, the support folder does too.
class ClearAllDataThroughFolderLinks : public testing::TestWithParam<bool> {
protected:
    bool plantLinks() const {
        if (GetParam()) {
            QDir().mkpath(homePath("moved"));
            QDir().mkpath(QFileInfo(applicationSupportPath()).path());
            plantLink(applicationSupportPath(), homePath("moved"));
        }
        for (const auto& [link, ours, theirs] : linked()) {
            const QString there = elsewhere(link);
            for (const QString& file : ours)
                writeFile(there + '/' + file, "QZA1 ours");
            for (const QString& file : theirs)
                writeFile(there + '/' + file, "theirs");
            QDir().mkpath(QFileInfo(link).path());
            plantLink(link, there);
        }
        // The rule sets that the app carries.
        writeFile(ruleSetAssets + "/geo.srs", "bundled");
        return true;
    }

    static std::vector<MovedFolder> linked() {
        const QString support = applicationSupportPath();
        return {
            {support + "/share", {"app_shared.log", "box_shared.log.tmp"}, {"20240101_shared.log", "notes.txt"}},
            {support + "/rule-sets", {"geo.srs", "geo.srs.tmp"}, {"notes.txt", "their.srs"}},
            {qEnvironmentVariable("APPDATA") + "/Lumerand Software/auth",
             {QString(64, 'a') + ".qza", "master.key", "master.key.tmp", "device.id.tmp"},
             {"notes.txt"}},
        };
    }

    static QString elsewhere(const QString& link) { return homePath("elsewhere/" + QFileInfo(link).fileName()); }

    const QString ruleSetAssets = homePath("assets");
    const bool planted = plantLinks();
    StoreContainer container;
    FakeSystem system{container};
    LogRecorder log;
};

TEST_P(ClearAllDataThroughFolderLinks, LeavesOnlyTheOtherProgramsFilesWhereTheyLead) {
    container.overrideWithValue(ruleSetAssetsFolderProvider, ruleSetAssets);
    await(clearAllDataAndRestart(container, Tunnel::leaveAlone));
    EXPECT_EQ(system.exitCode, 0);
    for (const auto& [link, ours, theirs] : linked()) {
        EXPECT_EQ(QDir(elsewhere(link)).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), theirs)
            << link.toStdString();
        for (const QString& file : theirs)
            EXPECT_EQ(readFile(elsewhere(link) + '/' + file), "theirs") << file.toStdString();
        EXPECT_FALSE(QFileInfo(link).isSymLink()) << link.toStdString();
    }
    // Wine cannot delete a link of the host to a folder.
    if (!platform::CommandLine::runsUnderWine())
        EXPECT_THAT(log.messages(LoggerLevel::warning).filter("Clear-all"), IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(, ClearAllDataThroughFolderLinks, testing::Bool(), [](const auto& info) {
    return info.param ? "inADataFolderThatLeadsElsewhere" : "inAPlainDataFolder";
});

} // namespace
} // namespace zz::test
