#include "core/settings/settings.h"
#include "features/app_update/data/app_update_repository.h"
#include "features/app_update/view/new_version_dialog.h"
#include "update_screen.h"

#include <QAbstractButton>

namespace zz::test {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

constexpr auto oneSilentRun = "[/SILENT][/START]\n";
const QString downloadError = "Failed to download update. Please check your connection.";

struct UpdateDialog : testing::Test, UpdateScreen {
    void waitForExit() {
        waitUntil([this] { return system.exitCode.has_value(); });
    }
    void waitForFallbacks(int count) {
        waitUntil([&] { return system.openedUrls.size() == count; });
    }
    /// Deleted unrun, and the browser opened in its stead.
    void expectInstallerRefused(const QString& reason) {
        waitForFallbacks(1);
        EXPECT_TRUE(log.contains(reason));
        EXPECT_TRUE(log.contains("The installer failed its check; deleting it"));
        EXPECT_EQ(installerCalls(), "");
        EXPECT_THAT(tempEntries(), IsEmpty());
    }
};

TEST_F(UpdateDialog, TwoPressesDownloadOnceInstallOnceAndEndTheProcess) {
    serveInstaller();
    replaceSignatureCheck();
    verdictHeld = true;
    open({{"releaseNotes", "+ Faster starts\n  \r\nFixes\r\n  indented note"}});
    // Split at the first blank as written, even where it leads.
    EXPECT_THAT(window.texts(),
                testing::IsSupersetOf({"1.2.0", "1.3.1", "+", "Faster starts", "Fixes", " indented note", "Later"}));

    // Both arrive before the dialog has changed.
    auto& button = dynamic_cast<QAbstractButton&>(window.find("Update Now"));
    button.click();
    button.click();
    window.waitFor("Installing update, please wait...");
    window.press(Qt::Key_Escape);
    EXPECT_THAT(window.texts(), ElementsAre("Update Available", "Installing update, please wait..."));

    giveVerdict();
    waitForExit();
    EXPECT_EQ(system.exitCode, 0);
    EXPECT_EQ(installerCalls(), oneSilentRun);
    EXPECT_EQ(signatureChecks, 1);
    EXPECT_EQ(files.requests().size(), 1);
    EXPECT_THAT(tempEntries(), IsEmpty());
}

TEST_F(UpdateDialog, AFailedInstallerOpensTheBrowserAndItsFileIsCheckedAgainBeforeReuse) {
    serveInstaller();
    replaceSignatureCheck();
    qputenv("ZZ_INSTALLER_EXIT_CODE", "1");
    open();
    window.click("Update Now");
    waitForFallbacks(1);
    EXPECT_TRUE(log.contains("Installer failed with exit code: 1\nsetup went wrong"));
    EXPECT_THAT(window.messages(), ElementsAre(downloadError));
    EXPECT_THAT(system.openedUrls, ElementsAre(QUrl(url())));

    trusted = false;
    window.click("Install");
    waitForFallbacks(2);
    EXPECT_EQ(installerCalls(), oneSilentRun);
    EXPECT_EQ(files.requests().size(), 1);
    EXPECT_EQ(system.exitCode, std::nullopt);

    // The rejected file does not stand in the way of a good one.
    trusted = true;
    qunsetenv("ZZ_INSTALLER_EXIT_CODE");
    window.click("Update Now");
    waitForExit();
    EXPECT_EQ(files.requests().size(), 2);
}

TEST_F(UpdateDialog, TheSystemsOwnCheckKeepsAnUnsignedInstallerFromRunning) {
    serveInstaller();
    writeFile(installer, files.file);
    QFile::setPermissions(installer, QFile::permissions(installer) | QFile::ExeOwner);
    open();
    window.click("Update Now");
    expectInstallerRefused("the code signature was not accepted");
    EXPECT_EQ(downloadState(), UpdateDownloadState(UpdateDownloadIdle{}));
}

TEST_F(UpdateDialog, WhereTheBuildNamesThePublisherOnlyTheirInstallerRuns) {
    BuildSettings settings = app.read(settingsProvider);
    settings.app.updatePublisher = "ZizuvideZEZ Ltd";
    app.overrideWithValue(settingsProvider, settings);
    serveInstaller();
    replaceSignatureCheck("ZizuvideZEZ Ltd.");
    open();
    window.click("Update Now");
    expectInstallerRefused("signed by 'ZizuvideZEZ Ltd.', not by the publisher 'ZizuvideZEZ Ltd'");

    replaceSignatureCheck("ZizuvideZEZ Ltd");
    window.click("Update Now");
    waitForExit();
    EXPECT_EQ(installerCalls(), oneSilentRun);
}

TEST_F(UpdateDialog, AnAddressThatIsNotOfTheWebIsNeitherFetchedNorOpened) {
    open({{"updateUrl", "file://attacker.test/share/setup.exe"}});
    window.click("Update Now");
    window.waitFor(downloadError);

    writeFile(installer, "left from an earlier release document");
    window.click("Update Now");
    waitUntil([&] { return log.contains("Failed elegant Windows update"); });
    window.waitFor("Update Now");
    EXPECT_THAT(system.openedUrls, IsEmpty());
}

TEST_F(UpdateDialog, PutOffDuringADownloadItInstallsNothingAndIsOfferedAgain) {
    replaceSignatureCheck();
    files.quirks = {{.cutAfter = 2500, .stall = true}, {.cutAfter = 2500, .stall = true}};
    open();
    window.click("Update Now");
    window.waitFor("25%");
    window.click("Cancel");
    window.waitFor("Update Now");
    EXPECT_THAT(window.messages(), IsEmpty());

    window.click("Update Now");
    window.waitFor("50%");
    window.click("Later");
    EXPECT_FALSE(window.hasModal());
    files.sendRest();
    waitUntil([&] { return downloadState() == UpdateDownloadState(UpdateDownloadReady{131}); });
    settleBackground();
    EXPECT_EQ(signatureChecks, 0);

    window.click("Update Now");
    EXPECT_TRUE(window.shows("The update has been downloaded and is ready to install."));
    EXPECT_TRUE(window.shows("Install"));
}

TEST_F(UpdateDialog, AnIgnoredReleaseOpensOneDialogWhichOnlyEscapeDismisses) {
    await(app.preferences->setString("ignored_release_version_name", "1.3.1"));
    open();
    EXPECT_EQ(check().kind, AppUpdateState::Kind::ignored);
    EXPECT_TRUE(log.contains("new version dialog is already open"));
    window.clickOutsideModal();
    EXPECT_TRUE(window.hasModal());
    EXPECT_EQ(app.read(deferredUpdateProvider), std::nullopt);

    window.press(Qt::Key_Escape);
    EXPECT_FALSE(window.hasModal());
    EXPECT_TRUE(window.shows("Update Now"));
}

TEST_F(UpdateDialog, ADialogThatWentWithItsWindowLetsTheNextOneOpen) {
    {
        TestWindow other(app);
        other.showPage(ui::column({}));
        detach(NewVersionDialog::show(other.host(), release()));
        other.waitFor(other.t().appUpdate.dialogTitle());
    }
    show();
    detach(NewVersionDialog::show(window.host(), release()));
    window.waitFor(window.t().appUpdate.dialogTitle());
    EXPECT_FALSE(log.contains("new version dialog is already open"));
    EXPECT_EQ(app.read(deferredUpdateProvider), std::nullopt) << "it was not closed";
}

TEST_F(UpdateDialog, AForcedReleaseShowsHoweverFastTheAnswerAndCannotBeClosed) {
    struct InstantRepository : AppUpdateRepository {
        RemoteVersionEntity release;
        Task<Outcome> getLatestVersion() override { co_return release; }
    };
    const auto repository = std::make_shared<InstantRepository>();
    repository->release = release();
    repository->release.minSupportedVersionCode = 121;
    app.overrideWithValue(appUpdateRepositoryProvider, repository);
    files.quirks = {{.cutAfter = 2500, .stall = true}};
    // The check at start may end before the shell, and its prompt, are there.
    check();
    show();

    for (const char* next : {"Update Now", "Cancel"}) {
        window.waitFor(next);
        window.press(Qt::Key_Escape);
        window.clickOutsideModal();
        EXPECT_TRUE(window.hasModal());
        EXPECT_FALSE(window.shows("Later"));
        window.click(next);
    }
    window.waitFor("A critical update is available. Please update the app to continue using it.");
}

} // namespace
} // namespace zz::test
