#include "core/app_info/app_info.h"
#include "core/directories/app_directories.h"
#include "core/haptic/haptic_service.h"
#include "core/preferences/preferences_provider.h"
#include "core/utils/dispose_delay.h"
#include "platform/known_folders.h"
#include "support/core/fake_system.h"
#include "support/core/log_recorder.h"
#include "support/environment.h"
#include "support/test_container.h"
#include "support/waiting.h"

#include <QDir>

#include <gtest/gtest.h>

namespace zz {
namespace {

using test::await;

struct ServicesTest : testing::Test {
    test::LogRecorder log;
    test::TestContainer container;
    test::FakeSystem system{container};
};

TEST_F(ServicesTest, TheSupportFolderIsCreatedOrItsStepFails) {
    const QString vendor = platform::roamingAppDataFolder() + "/Lumerand";
    ASSERT_TRUE(vendor.startsWith(test::homePath()));
    test::writeFile(vendor, "a file in the way");
    EXPECT_THROW(await(container.future(appDirectoriesProvider)), Error);

    QFile::remove(vendor);
    container.invalidate(appDirectoriesProvider);
    const QString support = vendor + "/ZizuvideZEZ";
    EXPECT_EQ(await(container.future(appDirectoriesProvider)), (Directories{support, QDir::tempPath(), support}));
    EXPECT_TRUE(QFileInfo(support).isDir());
}

TEST_F(ServicesTest, AppInfoNeedsAnEnvironment) {
    EXPECT_EQ(errorText(await(attempt(container.future(appInfoProvider))).error()), "override environmentProvider");

    test::TestContainer complete;
    complete.overrideWithValue(environmentProvider, Environment::prod);
    const AppInfoEntity info = await(complete.future(appInfoProvider));
    EXPECT_GT(info.buildNumber.toInt(), 0);
    EXPECT_TRUE(info.format().contains("[prod]\ngeneral release\nwindows ["));
}

TEST_F(ServicesTest, ARestartThatFailsStillEndsTheProcess) {
    AppProcess process = container.read(appProcessProvider);
    process.scheduleRelaunch = [](const QString&) { throw Error("disk full"); };
    container.overrideWithValue(appProcessProvider, process);
    restartApp(container);
    EXPECT_EQ(system.exitCode, 0);
    EXPECT_EQ(log.messages(LoggerLevel::warning), QStringList{"restartApp: relaunch failed: disk full"});
}

TEST_F(ServicesTest, LaunchingAnAddressNeverFails) {
    const QUrl url("https://example.test/a");
    const auto launch = [&] { return await(container.read(uriUtilsProvider).tryLaunch(url)); };
    EXPECT_TRUE(launch());
    system.canOpenUrls = false;
    EXPECT_FALSE(launch());
    EXPECT_EQ(system.openedUrls, QList{url});

    container.overrideWithValue(urlOpenerProvider, {.canOpen = [](const QUrl&) { return completed(true); },
                                                    .open = [](const QUrl&) { return failed<bool>(Error("no")); }});
    EXPECT_FALSE(launch());
    EXPECT_EQ(log.messages(LoggerLevel::warning),
              QStringList({"can't launch [https://example.test/a]", "error launching [https://example.test/a]"}));
}

TEST_F(ServicesTest, HapticsFollowThePreferenceAsItWasAtFirstUse) {
    int played = 0;
    container.overrideWithValue(hapticFeedbackProvider, [&](HapticStrength) {
        ++played;
        return completed();
    });
    const auto preferences = await(container.future(sharedPreferencesProvider));
    await(container.notifier(hapticServiceProvider).lightImpact());
    await(preferences->setBool("haptic_feedback", false));
    await(container.notifier(hapticServiceProvider).mediumImpact());
    EXPECT_EQ(played, 2);

    container.invalidate(hapticServiceProvider);
    await(container.notifier(hapticServiceProvider).heavyImpact());
    EXPECT_EQ(played, 2);
}

TEST(DisposeDelay, KeepsTheStateOnlyForAListenerThatReturnsInTime) {
    int builds = 0;
    const Provider<int> provider(
        "lingering", [&](Ref ref) { return disposeDelay(ref, 10s), ++builds; }, Lifetime::autoDispose);
    test::TestContainer container;
    const auto visitFor = [&](Duration stay) {
        const auto listening = container.listen(provider, [](int) {});
        container.clock.advance(stay);
    };
    visitFor(1s);
    container.clock.advance(9s);
    visitFor(1min);
    container.clock.advance(9s);
    EXPECT_TRUE(container.exists(provider));
    EXPECT_EQ(builds, 1);

    container.clock.advance(1s);
    EXPECT_FALSE(container.exists(provider));
    visitFor(1s);
    EXPECT_EQ(builds, 2);
}

} // namespace
} // namespace zz
