#include "core/localization/translations.h"
#include "support/app/app_run.h"
#include "support/core/log_recorder.h"
#include "support/printers.h"
#include "support/waiting.h"

#include <QAction>

#include <gmock/gmock.h>

namespace zz::test {
namespace {

using testing::HasSubstr;

std::string lastOptions(AppRun& app) {
    return app.core().callsOf("changeConfigOptions").back().arguments.at(0);
}

TEST(SettingsInTheApp, AnOptionChangedUnderARunningTunnelReachesTheCore) {
    sandbox::DemoWorld world;
    AppRun app(world);
    const Translations t;
    app.reachHome();
    app.connect();
    EXPECT_THAT(lastOptions(app), HasSubstr(R"("block-ads":true)"));

    app.click(t.nav.settings());
    EXPECT_EQ(app.location(), "/settings");
    app.click(t.config.blockAds());
    app.runUntil([&] {
        return app.core().callsOf("start").size() == 2 && app.messages().contains(t.connection.reconnectMsg());
    });
    app.runUntil([&] { return app.core()->isRunning(); });
    EXPECT_THAT(lastOptions(app), HasSubstr(R"("block-ads":false)"));

    app.click(t.logs.pageTitle());
    EXPECT_EQ(app.location(), "/logs");
    app.click(t.about.pageTitle());
    EXPECT_EQ(app.location(), "/about");
}

TEST(SettingsInTheApp, InTheDemosWorldTheCheckForAnUpdateFindsThisBuildTheLatest) {
    sandbox::DemoWorld world;
    AppRun app(world);
    const Translations t;
    app.reachHome();
    app.click(t.nav.settings());
    app.click(t.about.pageTitle());
    app.click(t.about.checkForUpdate());
    app.runUntil([&] { return app.messages().contains(t.appUpdate.notAvailableMsg()); });
    EXPECT_FALSE(app.hasModal());
}

TEST(SettingsInTheApp, ATunnelThatWillNotStopDelaysTheWipeAndTheResetByFiveSeconds) {
    const Translations t;
    struct Case {
        QString title;
        QString confirm;
        QString failure;
        QString next;
    };
    // The reset first: it keeps the finished intro, so that the next start reaches the home page again.
    const std::vector<Case> cases{
        {t.settings.resetAll.tooltip(), t.settings.resetAll.confirm(),
         "Reset settings: disconnect failed: ", "All settings reset to defaults (locale & region kept)"},
        {t.settings.clearAll.title(), t.settings.clearAll.confirm(),
         "Clear-all: disconnect failed: ", "Clear-all: secure storage cleared"},
    };
    sandbox::DemoWorld world;
    for (const Case& each : cases) {
        SCOPED_TRACE(each.failure.toStdString());
        AppRun app(world);
        app.reachHome();
        // After the start, which installs the app's own log printers.
        const LogRecorder log;
        app.connect();
        app.core()->script("stop", {.hold = true});
        app.click(t.nav.settings());
        app.click(each.title);
        app.click(each.confirm);
        app.core().waitUntilHolding();
        app.clock.advance(5s - 1ms);
        EXPECT_FALSE(log.contains(each.failure));
        app.clock.advance(1ms);
        waitUntil([&] { return app.system().exitCode == 0; });
        const QStringList messages = log.messages();
        const qsizetype failed = messages.indexOf(QRegularExpression(QRegularExpression::escape(each.failure) + ".+"));
        ASSERT_GE(failed, 0);
        EXPECT_GT(messages.indexOf(each.next), failed) << "it went on";
        app.core()->release();
    }
}

TEST(SettingsInTheApp, AForcedUpdateKeepsItsDialogOpenButTheTrayStillQuits) {
    sandbox::DemoWorld world;
    world.service.backend.database.put("app_versions", "windows",
                                       {{"latestVersionName", "9.0.0"},
                                        {"latestVersionCode", 900000},
                                        {"minSupportedVersionCode", 900000},
                                        {"updateUrl", "https://downloads.example.test/setup.exe"}});
    const Translations t;
    AppRun app(world);
    app.reachHome();
    app.runUntilShown(t.appUpdate.forceUpdateMsg());
    app.press(Qt::Key_Escape);
    settle();
    EXPECT_TRUE(app.hasModal());
    EXPECT_EQ(app.system().exitCode, std::nullopt);

    app.trayItem(t.tray.quit()).trigger();
    app.runUntil([&] { return app.system().exitCode == 0; });
}

} // namespace
} // namespace zz::test
