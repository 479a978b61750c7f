#include "platform/files.h"
#include "update_screen.h"

namespace zz::test {
namespace {

struct InstallerSwap : testing::Test, UpdateScreen {};

/// What any process of the user could try on the installer once it has been checked: each would start another program,
/// elevated where the app is.
QStringList tamperWith(const QString& installer, const QString& impostor) {
    QStringList done;
    if (QFile file(installer); file.open(QIODevice::WriteOnly | QIODevice::Append))
        done << "written";
    try {
        platform::replaceFile(impostor, installer);
        done << "replaced";
    } catch (const platform::FileSystemException&) {
    }
    if (QFile::rename(installer, installer + ".old"))
        done << "renamed";
    try {
        if (platform::removeFile(installer))
            done << "deleted";
    } catch (const platform::FileSystemException&) {
    }
    return done;
}

TEST_F(InstallerSwap, NothingCanChangeTheInstallerBetweenItsCheckAndItsStart) {
    serveInstaller();
    replaceSignatureCheck();
    const QString impostor = homePath("impostor.exe");
    writeFile(impostor, "MZ, but not the program that was checked");
    const QString installerMayEnd = homePath("installer-may-end");
    qputenv("ZZ_INSTALLER_AWAIT", installerMayEnd.toLocal8Bit());
    QStringList duringCheck;
    afterVerdict = [&](const QString& path) { duringCheck = tamperWith(path, impostor); };
    open();
    window.click("Update Now");
    // The check has returned and the installer has started, and waits.
    waitUntil([&] { return !installerCalls().isEmpty(); });
    const QStringList afterCheck = tamperWith(installer, impostor);
    writeFile(installerMayEnd, "");
    waitUntil([&] { return system.exitCode.has_value() || !system.openedUrls.isEmpty(); });
    EXPECT_THAT(duringCheck, testing::IsEmpty());
    EXPECT_THAT(afterCheck, testing::IsEmpty());
    EXPECT_EQ(installerCalls(), "[/SILENT][/START]\n");
    EXPECT_EQ(system.exitCode, 0);
}

TEST_F(InstallerSwap, AnInstallerThatAnotherProgramHasOpenIsDeletedUncheckedAndTheLogSaysSo) {
    serveInstaller();
    replaceSignatureCheck();
    writeFile(installer, files.file);
    QFile writer(installer);
    ASSERT_TRUE(writer.open(QIODevice::ReadWrite));
    open();
    window.click("Update Now");
    waitUntil([&] { return !system.openedUrls.isEmpty(); });
    EXPECT_TRUE(log.contains("The installer cannot be held shut for its check"));
    EXPECT_FALSE(log.contains("failed its check"));
    EXPECT_EQ(signatureChecks, 0);
    EXPECT_EQ(installerCalls(), "");
}

} // namespace
} // namespace zz::test
