#include "launch_fixture.h"
#include "platform/relaunch_batch.h"

// A restart from a path outside ASCII cannot be shown here: Wine's interpreter ignores chcp.

namespace zz {
namespace {

using test::LaunchTest;

TEST_F(LaunchTest, EachRestartLeavesABatchFileInAFolderOfItsOwn) {
    for (int i = 0; i < 2; ++i) {
        QFile::remove(folder + "/started.txt");
        EXPECT_EQ(run({"restart"}), 0);
        test::waitUntil([&] { return !report().isEmpty(); });
    }
    const QStringList folders = QDir(temporary).entryList({"qzpn_reset_*"}, QDir::Dirs);
    EXPECT_EQ(folders.size(), 2);
    for (const QString& name : folders) {
        EXPECT_EQ(test::readFile(temporary + u'/' + name + "/relaunch.bat"),
                  platform::relaunchBatch(QDir::toNativeSeparators(program)));
    }
}

TEST_F(LaunchTest, TheRestartRunsNoPingOfTheAppsWorkingFolder) {
    // Run in its stead, it would also end the batch before the start.
    test::writeFile(folder + "/ping.bat", "@echo off\r\necho planted>planted.txt\r\n");
    const QString planted = folder + "/planted.txt";
    workingFolder = folder;
    EXPECT_EQ(run({"restart"}), 0);
    test::waitUntil([&] { return !report().isEmpty() || QFile::exists(planted); });
    EXPECT_FALSE(QFile::exists(planted));
    EXPECT_FALSE(report().isEmpty());
}

} // namespace
} // namespace zz
