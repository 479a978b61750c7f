#include "core/directories/app_directories.h"
#include "core/services/app_instance.h"
#include "launch_fixture.h"

namespace zz {
namespace {

struct NonAsciiLaunchTest : test::LaunchTest {
    NonAsciiLaunchTest() { folder = test::homePath("Программы 程序"); }
};

TEST_F(NonAsciiLaunchTest, ARestartComesBack) {
    EXPECT_EQ(run({"restart"}), 0);
    test::waitUntil([&] { return !report().isEmpty(); });
}

TEST(AppInstance, OnlyItsOwnUserCanReachTheChannel) {
    const AppInstance running("");
    const QFileInfo socket(QString::fromUtf8(test::readFile(applicationSupportFolder() + "/instance.channel")));
    ASSERT_TRUE(socket.exists());
    EXPECT_FALSE(socket.permissions() & (QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther));
}

} // namespace
} // namespace zz
