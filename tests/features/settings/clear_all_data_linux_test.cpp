#include "core/directories/app_directories.h"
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

// Links to folders are symbolic links here; on Windows the same places may hold junctions, which the wipe treats
// alike.
struct ClearAllDataLinks : testing::Test {
    ClearAllDataLinks() {
        writeFile(elsewhere + "/master.key", "the user's");
        writeFile(elsewhere + "/letter.txt", "the user's");
    }

    void link(const QString& target, const QString& path) const {
        QDir().mkpath(QFileInfo(path).path());
        ASSERT_TRUE(QFile::link(target, path)) << path.toStdString();
    }

    void clearAll() {
        await(clearAllDataAndRestart(container, Tunnel::leaveAlone));
        ASSERT_EQ(system.exitCode, 0);
    }

    void expectUntouched() const {
        EXPECT_EQ(readFile(elsewhere + "/master.key"), "the user's");
        EXPECT_EQ(readFile(elsewhere + "/letter.txt"), "the user's");
    }

    StoreContainer container;
    FakeSystem system{container};
    LogRecorder log;
    const QString elsewhere = homePath("elsewhere");
    const QString support = applicationSupportFolder();
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
};

TEST_F(ClearAllDataLinks, ALinkIsRemovedAndWhatItLeadsToIsKept) {
    link(elsewhere, support + "/linked");
    link(elsewhere + "/letter.txt", support + "/letter.txt");
    writeFile(documents + "/cookies/.index", R"(["a.example"])");
    link(elsewhere, documents + "/cookies/linked");
    link(elsewhere + "/letter.txt", documents + "/cookies/a.example");

    clearAll();
    for (const QString& path : {support + "/linked", support + "/letter.txt", documents + "/cookies"})
        EXPECT_FALSE(QFileInfo(path).isSymLink() || QFileInfo::exists(path)) << path.toStdString();
    expectUntouched();
}

// The system may name a relative documents folder. (The temporary and the application-data folders come absolute:
// Qt resolves a relative TMPDIR or XDG_DATA_HOME itself.)
TEST_F(ClearAllDataLinks, ARelativeDocumentsFolderFailsItsStepAndDeletesNothing) {
    // The working directory, which a relative path would name, holds what looks like an old cookie jar.
    const QString working = homePath("working");
    for (const char* name : {"cookies/.index", "cookies/host"})
        writeFile(working + '/' + name, "the user's");
    const QString previous = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(working));
    writeFile(qEnvironmentVariable("XDG_CONFIG_HOME") + "/user-dirs.dirs", "XDG_DOCUMENTS_DIR=\".\"\n");
    ASSERT_EQ(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation), ".");

    clearAll();
    QDir::setCurrent(previous);
    for (const char* name : {"cookies/.index", "cookies/host"})
        EXPECT_EQ(readFile(working + '/' + name), "the user's") << name;
    EXPECT_TRUE(log.contains("Clear-all: documents cookies cleanup failed: not an absolute path"));
}

} // namespace
} // namespace zz::test
