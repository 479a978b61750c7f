#include "core/app_info/app_info.h"
#include "core/preferences/general_preferences.h"
#include "core/preferences/per_app_proxy_list.h"
#include "platform/process.h"
#include "support/core/log_recorder.h"
#include "support/core/store_container.h"
#include "support/waiting.h"

#include <QFileInfo>

#include <gtest/gtest.h>

namespace zz::test {
namespace {

const StateProvider<int> usualPort("usualPort", 80);
const PreferenceProvider<int> port =
    PreferencesNotifier<int>::create("port", 1,
                                     {.validator = [](int value) { return value > 0; },
                                      .defaultValueFunction = [](const Ref& ref) { return ref.read(usualPort); }});
const PreferenceProvider<bool> passingFlag = PreferencesNotifier<bool>::createAutoDispose("passing", false);

struct TypedPreferences : testing::Test {
    QString warnings() const { return log.messages(LoggerLevel::warning).join('\n'); }

    LogRecorder log;
    StoreContainer container;
    std::shared_ptr<PreferencesStore> store = container.preferences;
};

TEST_F(TypedPreferences, WhatCannotBeUsedReadsAsTheDefault) {
    const PreferencesEntry<int> entry(store, "port", 7, {.validator = [](int value) { return value > 0; }});
    for (const PreferenceValue& mistyped : std::vector<PreferenceValue>{"80", true, 80.0, (qint64{1} << 32) + 80}) {
        await(store->set("port", mistyped));
        log.clear();
        EXPECT_EQ(entry.read(), 7);
        EXPECT_TRUE(warnings().startsWith("error getting preference[port]: "));
    }
    EXPECT_EQ(log.records().back().loggerName, "PreferencesEntry<int, int>");

    await(store->setInt("port", -1));
    log.clear();
    EXPECT_EQ(entry.read(), 7);
    EXPECT_EQ(warnings(), "");
}

TEST_F(TypedPreferences, AnOptionalIsClearedByRemovingIt) {
    const PreferencesEntry<std::optional<QString>> entry(store, "ignored", std::nullopt);
    EXPECT_TRUE(await(entry.write("1.2")));
    EXPECT_FALSE(await(entry.write(std::nullopt)));
    EXPECT_EQ(warnings(), "error updating preference[ignored]: Invalid Type");
    EXPECT_EQ(entry.read(), "1.2");
    await(entry.remove());
    EXPECT_EQ(entry.read(), std::nullopt);
}

TEST_F(TypedPreferences, ErrorsOfConvertersReachTheCaller) {
    const PreferencesEntry<int, QString> entry(store, "key", 0, {.mapTo = [](int) -> QString { throw Error("no"); }});
    EXPECT_THROW(await(entry.write(1)), Error);
    EXPECT_THROW(await(container.notifier(port).updateRaw("80")), PreferenceTypeException);
    EXPECT_THROW(await(container.notifier(Preferences::perAppProxyMode).updateRaw("Exclude")), Error);
    EXPECT_TRUE(store->values().empty());

    await(container.notifier(Preferences::perAppProxyMode).updateRaw("exclude"));
    EXPECT_EQ(container.read(Preferences::perAppProxyMode), PerAppProxyMode::exclude);
}

TEST_F(TypedPreferences, TheStateFollowsOnlyWhatReachedTheFile) {
    std::vector<int> seen;
    const auto listening = container.listen(port, [&](int value) { seen.push_back(value); });
    auto& notifier = container.notifier(port);
    for (const int value : {1, 2})
        detach(notifier.update(value));
    await(notifier.update(3));
    EXPECT_EQ(preferencesOnDisk()->getInt("port"), 3);

    await(notifier.update(-1));
    EXPECT_EQ(warnings(), "invalid value [-1] for preference [port](int)");
    EXPECT_EQ(store->getInt("port"), 3);

    const BlockedWrites blocked(PreferencesStore::defaultPath());
    await(notifier.update(4));
    await(notifier.updateRaw(qint64{5}));
    settle();
    EXPECT_EQ(seen, (std::vector{1, 2, 3}));
}

TEST_F(TypedPreferences, ResetRemovesTheKeyAndSettlesTheDefaultAnew) {
    EXPECT_EQ(container.read(port), 80);
    await(container.notifier(port).update(8080));
    container.set(usualPort, 443);
    await(container.notifier(port).reset());
    EXPECT_EQ(container.read(port), 443);
    EXPECT_FALSE(preferencesOnDisk()->contains("port"));
}

TEST_F(TypedPreferences, AnAutoDisposedEntryFinishesItsWriteAndReadsAnew) {
    await(container.notifier(passingFlag).update(true));
    settle();
    EXPECT_FALSE(container.exists(passingFlag));
    EXPECT_TRUE(container.read(passingFlag));
}

TEST(PreferenceProvider, FailsBeforeTheStoreHasLoaded) {
    EXPECT_THROW(TestContainer().read(Preferences::quitOnClose), Error);
}

TEST_F(TypedPreferences, GeneralFlagsKeepTheirKeysAndDefaults) {
    const std::tuple<const ProviderOf<bool>&, const char*, bool> flags[]{
        {Preferences::introCompleted, "intro_completed", false},
        {Preferences::silentStart, "silent_start", false},
        {Preferences::quitOnClose, "quit_on_close", true},
        {Preferences::autoCheckForUpdates, "auto_check_for_updates", true},
        {Preferences::autostartHintShown, "autostart_hint_shown", false},
        {Preferences::autoCheckIp, "auto_check_ip", true},
        {Preferences::showCountryFlagInTray, "show_country_flag_in_tray", true},
        {Preferences::disableMemoryLimit, "disable_memory_limit", true},
        {debugModeNotifierProvider, "debug_mode", true},
    };
    StoreContainer development;
    development.overrideWithValue(environmentProvider, Environment::dev);
    EXPECT_FALSE(development.read(debugModeNotifierProvider));

    for (const auto& [provider, key, byDefault] : flags) {
        EXPECT_EQ(container.read(provider), byDefault) << key;
        await(store->setBool(key, !byDefault));
        EXPECT_EQ(StoreContainer().read(provider), !byDefault) << key;
    }
}

TEST_F(TypedPreferences, TheProgramListFollowsTheModeAndLeavesThisProgramOut) {
    const QString self = QFileInfo(platform::executablePath()).fileName().toUpper();
    await(store->setString("per_app_proxy_mode", "Include"));
    await(store->setStringList("per_app_proxy_exclude_list", {"a.exe", self, R"(C:\Apps\)" + self, "x" + self}));
    EXPECT_EQ(container.read(perAppProxyListProvider), (QStringList{"a.exe", "x" + self}));

    await(container.notifier(Preferences::perAppProxyMode).update(PerAppProxyMode::include));
    EXPECT_EQ(container.read(perAppProxyListProvider), QStringList());
    const auto written = container.notifier(perAppProxyListProvider).update({"b.exe"});
    EXPECT_EQ(container.read(perAppProxyListProvider), QStringList{"b.exe"});
    EXPECT_TRUE(await(written));
    EXPECT_EQ(preferencesOnDisk()->getString("per_app_proxy_mode"), "include");
    EXPECT_EQ(preferencesOnDisk()->getStringList("per_app_proxy_include_list"), QStringList{"b.exe"});
}

} // namespace
} // namespace zz::test
