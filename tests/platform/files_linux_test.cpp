#include "platform/files.h"
#include "support/environment.h"

#include <gtest/gtest.h>

namespace zz::platform {
namespace {

TEST(Files, AnOwnerOnlyWriteIsPrivateAndFollowsNoPlantedLink) {
    const QString path = test::homePath("secret");
    const QString elsewhere = test::homePath("elsewhere");
    test::writeFile(path, "readable by all");
    ASSERT_TRUE(QFile::link(elsewhere, temporaryNameOf(path)));
    writeFileAtomically(path, "secret", FileAccess::ownerOnly);

    using std::filesystem::perms;
    EXPECT_EQ(std::filesystem::status(path.toStdString()).permissions(), perms::owner_read | perms::owner_write);
    EXPECT_FALSE(QFile::exists(elsewhere));
}

} // namespace
} // namespace zz::platform
