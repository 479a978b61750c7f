#include "platform/files.h"
#include "support/environment.h"

#include <QDir>

#include <gtest/gtest.h>

namespace zz::platform {
namespace {

using test::homePath;

TEST(Files, AnAtomicWriteMakesItsFoldersAndLeavesOneFile) {
    const QString folder = homePath("новая/папка");
    const QString path = folder + "/file";
    EXPECT_EQ(readFile(path), std::nullopt);
    EXPECT_FALSE(removeFile(path));

    const QByteArray large = QByteArray("a\r\n\0", 4).repeated(50'000);
    writeFileAtomically(path, large);
    EXPECT_EQ(readFile(path), large);
    test::writeFile(temporaryNameOf(path), "left by a killed write");
    writeFileAtomically(path, {}, FileAccess::ownerOnly);
    EXPECT_EQ(readFile(path), QByteArray());
    EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList{"file"});

    EXPECT_THROW(readFile(folder), FileSystemException);
    EXPECT_THROW(writeFileAtomically(folder, "x"), FileSystemException);
    EXPECT_FALSE(QFile::exists(temporaryNameOf(folder)));
    EXPECT_TRUE(removeFile(path));
}

} // namespace
} // namespace zz::platform
