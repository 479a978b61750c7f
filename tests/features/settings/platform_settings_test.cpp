#include "async/jobs.h"
#include "features/settings/data/microsoft_store_loopback.h"
#include "features/settings/data/settings_repository.h"
#include "features/settings/notifier/platform_settings_notifiers.h"
#include "features/settings/view/settings_page.h"
#include "settings_window.h"
#include "support/environment.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStandardPaths>

namespace zz::test {
namespace {

using testing::ElementsAre;

const QByteArray bothExempted = "List Loopback Exempted AppContainers\r\n\r\n"
                                "[1] -----------------------------------------------------------------\r\n"
                                "    Name: microsoft.windowsstore_8wekyb3d8bbwe\r\n"
                                "[2] -----------------------------------------------------------------\r\n"
                                "    Name: MICROSOFT.STOREPURCHASEAPP_8WEKYB3D8BBWE\r\n";
const QByteArray storeOnly = "    Name: Microsoft.WindowsStore_8wekyb3d8bbwe\r\n";

/// The settings page over a system folder of stand-in tools, each of which records how it was started.
struct PlatformSettings : testing::Test, SettingsWindow {
    PlatformSettings() {
        const QString tool =
            QStandardPaths::findExecutable("sandbox_system_tool", {QCoreApplication::applicationDirPath()});
        for (const QString& path : {checkTool, powershell}) {
            QDir().mkpath(QFileInfo(path).path());
            EXPECT_TRUE(QFile::copy(tool, path)) << path.toStdString();
        }
        app.overrideWithValue(systemToolsFolderProvider, std::function<QString()>([this] { return folder; }));
    }

    static void reply(const QString& tool, const QByteArray& output, int exitCode = 0) {
        writeFile(tool + ".out", output);
        writeFile(tool + ".code", QByteArray::number(exitCode));
    }
    /// A line per start, each argument in brackets.
    static QByteArray calls(const QString& tool) { return readFile(tool + ".args"); }

    void openPage() {
        window.showPage(ui::view<SettingsOverviewPage>(), "/settings");
        waitUntil([this] { return !app.read(microsoftStoreLoopbackFixProvider).isLoading(); });
        settle();
    }

    const QString folder = homePath("system");
    const QString checkTool = folder + "/CheckNetIsolation.exe";
    const QString powershell = folder + "/WindowsPowerShell/v1.0/powershell.exe";
    const Translations t;
};

TEST_F(PlatformSettings, BothFamiliesInAnyCaseCountAsExempted) {
    struct Case {
        const char* what;
        QByteArray output;
        int exitCode;
        bool exempted;
    };
    const std::vector<Case> cases{
        {"both, in any case", bothExempted, 0, true},
        {"both, with a failing code", bothExempted, 5, true},
        {"one of the two", storeOnly, 0, false},
        {"none", "List Loopback Exempted AppContainers\r\n", 0, false},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.what);
        reply(checkTool, each.output, each.exitCode);
        EXPECT_EQ(await(isMicrosoftStoreLoopbackFixApplied(app)), each.exempted);
    }
    EXPECT_EQ(calls(checkTool), QByteArray("[LoopbackExempt][-s]\n").repeated(int(cases.size())));

    QFile::remove(checkTool);
    EXPECT_FALSE(await(isMicrosoftStoreLoopbackFixApplied(app))) << "a missing tool";
}

#ifndef Q_OS_WIN
TEST(PlatformSettingsOnLinux, WithoutTheWindowsToolsNothingIsExempted) {
    StoreContainer app;
    EXPECT_FALSE(await(isMicrosoftStoreLoopbackFixApplied(app)));
    EXPECT_THROW(await(applyMicrosoftStoreLoopbackFix(app)), Error) << "no powershell to start";
}
#endif

TEST_F(PlatformSettings, ApplyingSucceedsOnlyWhenPowershellEndsWellAndTheExemptionsAreThere) {
    struct Case {
        const char* what;
        int exitCode;
        QByteArray listedAfterwards;
        bool applied;
    };
    const std::vector<Case> cases{
        {"added", 0, bothExempted, true},
        {"ended well, but the list still lacks one", 0, storeOnly, false},
        {"the prompt declined", 1, bothExempted, false},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.what);
        reply(powershell, {}, each.exitCode);
        reply(checkTool, each.listedAfterwards);
        EXPECT_EQ(await(applyMicrosoftStoreLoopbackFix(app)), each.applied);
    }
    const QByteArray command =
        "$p = Start-Process -Verb RunAs -WindowStyle Hidden -Wait -PassThru cmd.exe -ArgumentList '/c',"
        "'CheckNetIsolation.exe LoopbackExempt -a -n=Microsoft.WindowsStore_8wekyb3d8bbwe & "
        "CheckNetIsolation.exe LoopbackExempt -a -n=Microsoft.StorePurchaseApp_8wekyb3d8bbwe'; exit $p.ExitCode";
    EXPECT_EQ(calls(powershell), ("[-NoProfile][-NonInteractive][-Command][" + command + "]\n").repeated(3));
    EXPECT_EQ(calls(checkTool), "[LoopbackExempt][-s]\n[LoopbackExempt][-s]\n") << "no check after a failed start";

    QFile::remove(powershell);
    EXPECT_THROW(await(applyMicrosoftStoreLoopbackFix(app)), Error) << "powershell cannot be started";
    EXPECT_EQ(calls(checkTool), "[LoopbackExempt][-s]\n[LoopbackExempt][-s]\n");
}

TEST_F(PlatformSettings, APowershellThatCannotStartIsAnUncaughtErrorAndNoToast) {
    QStringList uncaught;
    const UnhandledErrorHandler previous =
        setUnhandledErrorHandler([&](const QString&, const ErrorPtr& error) { uncaught.append(errorText(error)); });
    const QString title = t.settings.general.fixMicrosoftStore();
    reply(checkTool, storeOnly);
    openPage();
    QFile::remove(powershell);
    window.click(title);
    waitUntil([&] { return !uncaught.isEmpty(); });
    settle();
    setUnhandledErrorHandler(previous);
    EXPECT_EQ(uncaught.size(), 1);
    EXPECT_THAT(window.messages(), testing::IsEmpty());
    EXPECT_TRUE(window.shows(title)) << "still missing";
    EXPECT_FALSE(app.read(microsoftStoreLoopbackFixProvider).isLoading()) << "not checked again";
    EXPECT_EQ(calls(checkTool), "[LoopbackExempt][-s]\n") << "not checked again";
}

TEST_F(PlatformSettings, TheRecommendationShowsWhileAnExemptionIsMissing) {
    const QString title = t.settings.general.fixMicrosoftStore();
    reply(checkTool, storeOnly);
    openPage();
    ASSERT_TRUE(window.shows(t.settings.recommendations.sectionTitle()));
    EXPECT_TRUE(window.shows(t.settings.general.fixMicrosoftStoreMsg()));

    reply(powershell, {}, 1);
    window.click(title);
    window.waitFor(t.settings.general.fixMicrosoftStoreFailure());
    // The list is read again after the failure too; the next answers are for the next press.
    waitUntil([&] { return !app.read(microsoftStoreLoopbackFixProvider).isLoading(); });
    settle();
    EXPECT_TRUE(window.shows(title)) << "still missing";

    reply(powershell, {}, 0);
    reply(checkTool, bothExempted);
    window.click(title);
    window.waitFor(t.settings.general.fixMicrosoftStoreSuccess());
    waitUntil([&] { return !window.shows(title); });
    EXPECT_FALSE(window.shows(t.settings.recommendations.sectionTitle()));
    EXPECT_TRUE(window.shows(t.settings.general.sectionTitle()));
}

TEST_F(PlatformSettings, NothingIsRecommendedOnceBothAreExempted) {
    reply(checkTool, bothExempted);
    openPage();
    EXPECT_FALSE(window.shows(t.settings.recommendations.sectionTitle()));
    EXPECT_FALSE(window.shows(t.settings.general.fixMicrosoftStore()));
    EXPECT_TRUE(window.shows(t.settings.general.sectionTitle()));
}

TEST(PlatformStateHolders, TheRunnersAnswerCountsAndEveryFailureIsFalse) {
    struct Case {
        const char* what;
        std::function<Task<QJsonValue>(const QString&)> invoke;
        bool ignoring;
    };
    QStringList asked;
    const std::vector<Case> cases{
        {"yes", [&](const QString& method) { return asked << method, completed(QJsonValue(true)); }, true},
        {"no answer", [](const QString&) { return completed(QJsonValue()); }, false},
        {"not handled", [](const QString&) { return failed<QJsonValue>(Error("not handled")); }, false},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.what);
        StoreContainer app;
        app.overrideWithValue(platformChannelProvider, PlatformChannel{.invoke = each.invoke});
        EXPECT_EQ(await(app.future(ignoreBatteryOptimizationsProvider)), each.ignoring);
        EXPECT_FALSE(await(app.future(autostartSettingsProvider)));
    }
    EXPECT_THAT(asked, ElementsAre("is_ignoring_battery_optimizations"));

    StoreContainer app;
    const SettingsResult<bool> unanswered =
        await(app.read(settingsRepositoryProvider)->isIgnoringBatteryOptimizations()());
    ASSERT_FALSE(unanswered);
    EXPECT_TRUE(unanswered.error().is<SettingsUnexpectedFailure>());
    EXPECT_TRUE(QString(unanswered.error().what()).startsWith("SettingsFailure.unexpected(error: "))
        << unanswered.error().what();
}

} // namespace
} // namespace zz::test
