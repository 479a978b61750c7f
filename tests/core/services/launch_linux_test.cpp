#include "core/directories/app_directories.h"
#include "core/services/app_instance.h"
#include "launch_fixture.h"

#include <sys/stat.h>

namespace zz {
namespace {

struct NonAsciiLaunchTest : test::LaunchTest {
    NonAsciiLaunchTest() { folder = test::homePath("Программы 程序"); }
};

TEST_F(NonAsciiLaunchTest, ARestartComesBack) {
    EXPECT_EQ(run({"restart"}), 0);
    test::waitUntil([&] { return !report().isEmpty(); });
}

using test::LaunchTest;

TEST_F(LaunchTest, FifosAtTheInstancesFilesAreReplacedAndHoldUpNoStart) {
    const QString support = applicationSupportFolder();
    ASSERT_TRUE(QDir().mkpath(support));
    for (const char* name : {"/instance.lock", "/instance.channel"})
        ASSERT_EQ(::mkfifo(QFile::encodeName(support + name).constData(), 0600), 0);
    EXPECT_EQ(run({"first"}), 0);
    EXPECT_TRUE(report().startsWith("[first]"));
    for (const char* name : {"/instance.lock", "/instance.channel"})
        EXPECT_TRUE(QFileInfo(support + name).isFile()) << name;
}

TEST(AppInstance, OnlyItsOwnUserCanReachTheChannel) {
    const AppInstance running("");
    const QFileInfo socket(QString::fromUtf8(test::readFile(applicationSupportFolder() + "/instance.channel")));
    ASSERT_TRUE(socket.exists());
    EXPECT_FALSE(socket.permissions() & (QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther));
}

} // namespace
} // namespace zz
