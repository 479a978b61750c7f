#include "connection_fixture.h"
#include "features/connection/model/core_config_files.h"
#include "platform/known_folders.h"

#include <sys/stat.h>

#include <filesystem>

namespace zz::test {
namespace {

namespace fs = std::filesystem;
using ConfigFile = ConnectionFixture;

const QString plainConfig = R"({"outbounds":[{"type":"trojan","tag":"a"}]})";

TEST_F(ConfigFile, IsPrivateAndNeverWrittenThroughALink) {
    const QString path = folders.tempDir + '/' + CoreConfigFiles::nameOf(CoreConfigFiles::stemOf(plainConfig));
    writeFile(homePath("victim"), "precious");
    ASSERT_TRUE(QFile::link(homePath("victim"), path));

    ASSERT_TRUE(await(container.read(connectionRepositoryProvider)->connect(plainConfig, false)()));

    EXPECT_EQ(readFile(homePath("victim")), "precious");
    EXPECT_EQ(fs::symlink_status(path.toStdString()).permissions(), fs::perms::owner_read | fs::perms::owner_write);
}

// The core opens its log by itself, and would wait there for a reader that never comes.
TEST_F(ConfigFile, TheCoreFindsAPlainLogFileWhereAFifoWasPlanted) {
    const QString log = folders.workingDir + "/box.log";
    ASSERT_EQ(::mkfifo(QFile::encodeName(log).constData(), 0600), 0);

    ASSERT_TRUE(await(container.read(connectionRepositoryProvider)->connect(plainConfig, false)()));

    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(log.toStdString())));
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
