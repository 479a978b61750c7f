#include "core/appwrite/secure_auth_storage.h"
#include "core/directories/app_directories.h"
#include "support/backend/backend_installs.h"
#include "support/environment.h"
#include "support/waiting.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <gtest/gtest.h>

namespace zz::test {
namespace {

TEST(PlainCookies, TheImportFollowsNoLink) {
    const BackendInstalls installs;
    const QString root = applicationSupportFolder() + "/cookies";
    const QString elsewhere = homePath("elsewhere");
    writeFile(elsewhere + "/.index", R"(["linked"])");
    writeFile(elsewhere + "/linked", "the user's");
    writeFile(root + "/.index", R"(["own"])");
    writeFile(homePath("Documents/letter.txt"), "");
    ASSERT_TRUE(QFile::link(elsewhere, homePath("Documents/cookies")));
    ASSERT_TRUE(QFile::link(elsewhere, root + "/folder"));
    ASSERT_TRUE(QFile::link(elsewhere + "/linked", root + "/linked"));

    await(SecureAuthStorage::install());
    EXPECT_EQ(await(SecureAuthStorage::installedStorage->read(".index")), R"(["own"])");
    EXPECT_EQ(await(SecureAuthStorage::installedStorage->read("linked")), std::nullopt);
    EXPECT_EQ(readFile(root + "/linked"), "the user's");

    QFile::remove(homePath("Documents/cookies"));
    writeFile(homePath("Documents/cookies/.index"), R"(["documents"])");
    BackendInstalls::forget();
    await(SecureAuthStorage::install());
    EXPECT_EQ(await(SecureAuthStorage::installedStorage->read(".index")), R"(["own","documents"])");
}

// Only on Linux does the documents folder follow the test's home.
TEST(PlainCookies, OfTheDocumentsFolderOnlyAnImportedJarIsDeleted) {
    const BackendInstalls installs;
    const QString root = homePath("Documents/cookies");
    ASSERT_EQ(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) + "/cookies", root);
    writeFile(root + "/jar/.index", R"(["host"])");
    writeFile(root + "/jar/host", "old cookies");
    writeFile(root + "/budget.ods", "the user's");
    writeFile(root + "/photos/a.jpg", "the user's");

    await(SecureAuthStorage::install());
    EXPECT_EQ(await(SecureAuthStorage::installedStorage->read("host")), "old cookies");
    EXPECT_FALSE(QFileInfo::exists(root + "/jar"));
    EXPECT_EQ(QDir(root).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList({"budget.ods", "photos"}));
    EXPECT_EQ(readFile(root + "/photos/a.jpg"), "the user's");

    QDir(root).removeRecursively();
    ASSERT_TRUE(QDir().mkpath(root));
    writeFile(applicationSupportFolder() + "/cookies/.index", R"(["host"])");
    BackendInstalls::forget();
    await(SecureAuthStorage::install());
    EXPECT_FALSE(QFileInfo::exists(applicationSupportFolder() + "/cookies"));
    EXPECT_TRUE(QFileInfo(root).isDir());
}

} // namespace
} // namespace zz::test
