#include "connection_fixture.h"
#include "features/connection/model/core_config_files.h"
#include "platform/known_folders.h"

#include <filesystem>

namespace zz::test {
namespace {

namespace fs = std::filesystem;
using ConfigFile = ConnectionFixture;

TEST_F(ConfigFile, IsPrivateAndNeverWrittenThroughALink) {
    const QString config = R"({"outbounds":[{"type":"trojan","tag":"a"}]})";
    const QString path = folders.tempDir + '/' + CoreConfigFiles::nameOf(CoreConfigFiles::stemOf(config));
    writeFile(homePath("victim"), "precious");
    ASSERT_TRUE(QFile::link(homePath("victim"), path));

    ASSERT_TRUE(await(container.read(connectionRepositoryProvider)->connect(config, false)()));

    EXPECT_EQ(readFile(homePath("victim")), "precious");
    EXPECT_EQ(fs::symlink_status(path.toStdString()).permissions(), fs::perms::owner_read | fs::perms::owner_write);
}

TEST_F(ConfigFile, StaysOutOfATemporaryFolderThatEveryoneShares) {
    fs::permissions(folders.tempDir.toStdString(), fs::perms::all);
    const QString own = platform::temporaryFolder();
    EXPECT_EQ(fs::status(own.toStdString()).permissions(), fs::perms::owner_all);

    fs::remove(own.toStdString());
    ASSERT_TRUE(QFile::link(homePath(), own));
    EXPECT_THROW((void)platform::temporaryFolder(), Error);
}

} // namespace
} // namespace zz::test
