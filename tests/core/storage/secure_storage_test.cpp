#include "async/combine.h"
#include "platform/data_protection.h"
#include "support/core/store_container.h"
#include "support/environment.h"
#include "support/waiting.h"

#include <QDir>

#include <gtest/gtest.h>

namespace zz::test {
namespace {

struct SecureStore : testing::Test {
    const QString file = SecureStorage::defaultPath();
    const std::shared_ptr<SecureStorage> store = SecureStorage::shared();
};

TEST_F(SecureStore, OverlappingChangesAllReachOneProtectedObject) {
    EXPECT_EQ(TestContainer().read(secureStorageProvider), store);
    EXPECT_EQ(await(store->read("a")), std::nullopt);
    await(allOf({store->write("a", "1"), store->write("b", "ключ"), store->write("c", "3"), store->delete_("c"),
                 store->write("a", "2")}));
    EXPECT_EQ(platform::unprotectData(readFile(file)), R"({"a":"2","b":"ключ"})");
    EXPECT_EQ(await(SecureStorage(file).read("b")), "ключ");

    writeFile(file + ".tmp", "left by a killed write");
    await(store->deleteAll());
    EXPECT_EQ(QFileInfo(file).dir().entryList(QDir::Files), QStringList());
    await(store->deleteAll());
}

TEST_F(SecureStore, SkipsWhatIsNoTextAndWritesNothingForAMissingKey) {
    const QByteArray blob = platform::protectData(R"({"number":1,"text":"x"})");
    writeFile(file, blob);
    EXPECT_EQ(await(store->read("number")), std::nullopt);
    await(store->delete_("number"));
    EXPECT_EQ(readFile(file), blob);
}

TEST_F(SecureStore, ADamagedFileFailsOneOperationAndIsGone) {
    const QByteArray good = platform::protectData(R"({"a":"secret"})");
    for (const QByteArray& damaged :
         {QByteArray(), QByteArray("garbage"), good.chopped(1), platform::protectData("[]"),
          platform::protectData(R"({"a":"secret")"), platform::protectData("{\"a\":\"secret\xff\"}")}) {
        writeFile(file, damaged);
        const auto outcome = await(attempt(store->read("a")));
        ASSERT_FALSE(outcome);
        EXPECT_FALSE(errorText(outcome.error()).contains("secret"));
        EXPECT_FALSE(QFile::exists(file));
        EXPECT_EQ(await(store->read("a")), std::nullopt);
    }
}

TEST_F(SecureStore, AFileThatCannotBeReadOrWrittenKeepsItsSecrets) {
    await(store->write("master", "key"));
    {
        const BlockedReads blocked(file);
        EXPECT_EQ(await(store->read("master")), std::nullopt);
        EXPECT_THROW(await(store->write("other", "x")), platform::SystemException);
        EXPECT_THROW(await(store->delete_("master")), platform::SystemException);
    }
    {
        const BlockedWrites blocked(file);
        EXPECT_THROW(await(store->write("master", "x")), platform::SystemException);
    }
    EXPECT_EQ(await(store->read("master")), "key");
}

} // namespace
} // namespace zz::test
