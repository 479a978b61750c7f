#include "core/appwrite/secure_auth_storage.h"
#include "core/directories/app_directories.h"
#include "support/backend/backend_installs.h"
#include "support/environment.h"
#include "support/waiting.h"

#include <QFile>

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

} // namespace
} // namespace zz::test
