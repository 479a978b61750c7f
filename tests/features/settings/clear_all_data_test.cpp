#include "core/directories/app_directories.h"
#include "core/preferences/legacy_settings_migration.h"
#include "core/storage/auth_folder.h"
#include "features/connection/model/core_config_files.h"
#include "features/settings/data/clear_all_data.h"
#include "platform/known_folders.h"
#include "support/core/fake_system.h"
#include "support/core/log_recorder.h"
#include "support/core/store_container.h"
#include "support/environment.h"
#include "support/printers.h"
#include "support/waiting.h"

#include <QDir>
#include <QStandardPaths>

#include <gmock/gmock.h>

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

} // namespace
} // namespace zz::test
