#include "core/preferences/legacy_settings_migration.h"
#include "features/server/notifier/server_list_notifier.h"
#include "features/settings/view/settings_page.h"
#include "settings_window.h"
#include "support/core/log_recorder.h"
#include "support/environment.h"

#include <QDir>
#include <QFileInfo>

namespace zz::test {
namespace {

using testing::Contains;
using testing::Pair;
using testing::UnorderedElementsAre;

struct CleanStart : testing::Test, SettingsWindow {
    CleanStart() {
        // Stopping the tunnel builds the connection, which would look for the backend.
        app.overrideWithValue(serverListProvider, AsyncValue<QList<ServerEntity>>::data({}));
        for (const auto& [key, value] :
             std::vector<std::pair<QString, PreferenceValue>>{{"locale", "de"},
                                                              {"region", "ir"},
                                                              {"intro_completed", true},
                                                              {"store_reviewed_by_user", qint64(2)},
                                                              {"theme_mode", "light"},
                                                              {"block-ads", false}})
            await(app.preferences->set(key, value));
        window.showPage(ui::view<SettingsOverviewPage>(), "/settings");
    }

    void confirmReset() {
        window.click(window.t().settings.resetAll.tooltip());
        window.click(window.t().settings.resetAll.confirm());
    }
    bool restarted() const { return system.exitCode == 0 && system.relaunches == 1; }

    /// Where an older installation kept its settings, which each start imports until told that they are.
    static QString olderSettings() {
        const QFileInfo current(PreferencesStore::defaultPath());
        return qEnvironmentVariable("APPDATA") + "/Older Name/" + current.dir().dirName() + '/' + current.fileName();
    }
};

TEST_F(CleanStart, ResetKeepsTheLanguageTheRegionTheIntroAndTheReviewFlag) {
    writeFile(olderSettings(), R"({"pref.theme_mode": "black"})");
    window.click(window.t().settings.resetAll.tooltip());
    window.press(Qt::Key_Escape);
    settleBackground();
    EXPECT_EQ(system.exitCode, std::nullopt);

    confirmReset();
    waitUntil([&] { return restarted(); });
    EXPECT_THAT(preferencesOnDisk()->values(),
                UnorderedElementsAre(Pair("locale", PreferenceValue("de")), Pair("region", PreferenceValue("ir")),
                                     Pair("intro_completed", PreferenceValue(true)),
                                     Pair("store_reviewed_by_user", PreferenceValue(qint64(2))),
                                     Pair(LegacySettingsMigration::importedKey, PreferenceValue(true))));
}

TEST_F(CleanStart, WhatRunsOnAfterTheResetWritesNothingBack) {
    // A component that stores its setting just before the process ends.
    LogRecorder log;
    std::optional<Task<bool>> late;
    log.onRecord([&](const LogRecord& record) {
        if (record.message.startsWith("All settings reset"))
            late = app.preferences->setString("window_position", "10,20");
    });
    confirmReset();
    waitUntil([&] { return restarted(); });
    ASSERT_TRUE(late);
    EXPECT_FALSE(await(std::move(*late)));
    await(app.preferences->flush());
    EXPECT_EQ(preferencesOnDisk()->get("window_position"), std::nullopt);
}

TEST_F(CleanStart, AResetThatCannotBeStoredDoesNotRestart) {
    std::vector<std::string> unhandled;
    setUnhandledErrorHandler(
        [&](const QString&, const ErrorPtr& error) { unhandled.push_back(errorText(error).toStdString()); });
    {
        const BlockedWrites blocked(PreferencesStore::defaultPath());
        confirmReset();
        waitUntil([&] { return !unhandled.empty(); });
    }
    EXPECT_THAT(unhandled, testing::ElementsAre(testing::HasSubstr("could not be written")));
    EXPECT_EQ(system.exitCode, std::nullopt);
    EXPECT_THAT(preferencesOnDisk()->get("theme_mode"), testing::Optional(PreferenceValue("light")));
    EXPECT_TRUE(await(app.preferences->setString("theme_mode", "dark"))) << "the app runs on, and stores again";
}

TEST_F(CleanStart, ClearingAllDataIsConfirmedFirst) {
    LogRecorder log;
    const auto& t = window.t().settings.clearAll;
    window.click(t.title());
    window.click(window.t().account.cancel());
    settleBackground();
    EXPECT_EQ(system.exitCode, std::nullopt);

    window.click(t.title());
    window.click(t.confirm());
    waitUntil([&] { return system.exitCode == 0; });
    EXPECT_THAT(log.messages(), Contains("Clear-all: starting full wipe"));
}

} // namespace
} // namespace zz::test
