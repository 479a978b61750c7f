#include "support/core/log_recorder.h"
#include "support/core/store_container.h"
#include "support/environment.h"
#include "support/waiting.h"

#include <gtest/gtest.h>

namespace zz::test {
namespace {

using Values = std::map<QString, PreferenceValue>;

QString file() {
    return PreferencesStore::defaultPath();
}

TEST(PreferencesStore, KeepsTypesOrderAndForeignMembersAcrossRuns) {
    writeFile(file(), R"({"other":{"a":[1]},"pref.z":"old"})");
    const auto store = PreferencesStore::open();
    EXPECT_EQ(store, PreferencesStore::open());
    const Values values{{"flag", true},
                        {"integer", std::numeric_limits<qint64>::min()},
                        {"list", QStringList{"я"}},
                        {"none", QStringList()},
                        {"real", 2.0},
                        {"z", "true"}};
    for (const auto& [key, value] : values)
        detach(store->set(key, value));
    EXPECT_EQ(store->values(), values);

    EXPECT_TRUE(await(store->flush()));
    EXPECT_EQ(readFile(file()),
              R"({"other":{"a":[1]},"pref.z":"true","pref.flag":true,)"
              R"("pref.integer":-9223372036854775808,"pref.list":["я"],"pref.none":[],"pref.real":2.0})");
    EXPECT_EQ(preferencesOnDisk()->values(), values);

    EXPECT_TRUE(await(store->clear()));
    EXPECT_EQ(readFile(file()), R"({"other":{"a":[1]}})");
}

TEST(PreferencesStore, ATypedReadOfAnotherTypeFails) {
    writeFile(file(), R"({"pref.one":1,"pref.real":1.0,"pref.huge":9223372036854775808,"pref.mixed":["a",1]})");
    const auto store = PreferencesStore::open();
    EXPECT_EQ(store->getInt("one"), 1);
    EXPECT_EQ(store->getString("missing"), std::nullopt);
    EXPECT_THROW(store->getBool("one"), PreferenceTypeException);
    EXPECT_THROW(store->getString("one"), PreferenceTypeException);
    EXPECT_THROW(store->getInt("real"), PreferenceTypeException);
    EXPECT_THROW(store->getInt("huge"), PreferenceTypeException);
    EXPECT_THROW(store->getStringList("mixed"), PreferenceTypeException);
}

TEST(PreferencesStore, AFailedWriteStaysInMemoryAndReachesTheFileWithTheNext) {
    const auto store = PreferencesStore::open();
    await(store->setInt("a", 1));
    {
        const BlockedWrites blocked(file());
        EXPECT_FALSE(await(store->setInt("a", 2)));
        EXPECT_EQ(store->getInt("a"), 2);
        EXPECT_EQ(preferencesOnDisk()->getInt("a"), 1);
    }
    EXPECT_TRUE(await(store->remove("b")));
    EXPECT_EQ(preferencesOnDisk()->getInt("a"), 2);
}

TEST(PreferencesStore, ASealedStoreChangesOnlyTheKeysLeftOpen) {
    PreferencesStore store(file());
    await(store.set("theme_mode", "dark"));
    store.seal({"last"});
    EXPECT_FALSE(await(store.set("theme_mode", "light")));
    EXPECT_FALSE(await(store.change({{"last", true}, {"theme_mode", std::nullopt}}))) << "all of it or none";
    EXPECT_FALSE(await(store.clear()));
    EXPECT_TRUE(await(store.setBool("last", true)));
    EXPECT_EQ(preferencesOnDisk()->values(), (Values{{"last", true}, {"theme_mode", "dark"}}));
}

// A wipe closes the store before it deletes the file: what was asked before holds the earlier user's settings.
TEST(PreferencesStore, AClosedStoreWritesNoChangeMadeBeforeButTheWipesOwn) {
    PreferencesStore store(file());
    await(store.setInt("a", 1));
    detach(store.setInt("a", 2));
    const Task<bool> waiting = store.setInt("a", 3);
    store.close();
    EXPECT_FALSE(await(waiting));
    EXPECT_FALSE(await(store.setInt("a", 4)));
    EXPECT_NE(preferencesOnDisk()->getInt("a"), 3);

    store.unseal();
    EXPECT_TRUE(await(store.clear()));
    store.seal({"last"});
    EXPECT_TRUE(await(store.setBool("last", true)));
    EXPECT_EQ(preferencesOnDisk()->values(), (Values{{"last", true}}));
}

TEST(PreferencesStore, NoValueMakesTheFileUnloadable) {
    const auto store = PreferencesStore::open();
    EXPECT_FALSE(await(store->setDouble("real", qQNaN())));
    EXPECT_FALSE(await(store->setDouble("real", qInf())));
    EXPECT_TRUE(await(store->setString("text", QString(QChar(0xD800)) + QChar(0) + "x")));
    EXPECT_FALSE(preferencesOnDisk()->contains("real"));
    EXPECT_TRUE(preferencesOnDisk()->getString("text")->endsWith('x'));
}

TEST(SharedPreferences, OnlyAFileWithBadContentIsDeleted) {
    const std::pair<QByteArray, bool> cases[]{
        {"", false},
        {"[1]", false},
        {R"({"pref.a":1)", true},
        {R"({"pref.a":1,"b":null})", true},
        {"{\"pref.a\":\"\xff\"}", true},
        {QByteArray(100, '\0'), true},
        {QByteArray(100'000, '['), true},
    };
    for (const auto& [content, bad] : cases) {
        SCOPED_TRACE(content.left(30).toStdString());
        const TemporaryHome home;
        writeFile(file(), content);
        const LogRecorder log;
        EXPECT_EQ(StoreContainer().preferences->values(), Values());
        EXPECT_EQ(QFile::exists(file()), !bad);
        EXPECT_EQ(log.messages(LoggerLevel::info), bad ? QStringList{"error initializing preferences"} : QStringList());
    }
}

TEST(SharedPreferences, AnUnreadableFileIsTriedOnceMoreAndKept) {
    writeFile(file(), R"({"pref.a":1})");
    LogRecorder log;
    std::optional<BlockedReads> lock(file());
    TestContainer container;
    EXPECT_THROW(await(container.future(sharedPreferencesProvider)), Error);

    log.onRecord([&](const LogRecord& record) {
        if (record.message == "error initializing preferences")
            lock.reset();
    });
    container.invalidate(sharedPreferencesProvider);
    EXPECT_EQ(await(container.future(sharedPreferencesProvider))->getInt("a"), 1);
}

} // namespace
} // namespace zz::test
