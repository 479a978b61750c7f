#include "core/localization/locale_preferences.h"

#include "core/localization/boot_translations.h"
#include "support/core/log_recorder.h"
#include "support/core/store_container.h"
#include "support/environment.h"
#include "support/waiting.h"

#include <QObject>
#include <gtest/gtest.h>

namespace zz {
namespace {

using test::await;

class LocaleChoice : public testing::Test {
protected:
    LocaleChoice() { container.overrideWithValue(deviceLocaleProvider, device); }
    ~LocaleChoice() override {
        bootT = Translations();
        QLocale::setDefault(previousDefault);
    }

    void changeLocale(AppLocale locale) { await(container.notifier(localePreferencesProvider).changeLocale(locale)); }

    static constexpr AppLocale device = AppLocale::ru;
    const QLocale previousDefault;
    test::StoreContainer container;
};

TEST_F(LocaleChoice, StartUpFallsBackToTheDeviceAndTheRunningAppToEnglish) {
    const struct {
        std::optional<PreferenceValue> stored;
        AppLocale atStartUp;
        AppLocale running;
        QStringList logged;
    } cases[] = {
        {std::nullopt, device, device, {}},
        {QString("fa"), AppLocale::fa, AppLocale::fa, {}},
        {QString("RU"), device, AppLocale::en, {"error setting locale: [RU]"}},
        {QString(""), device, AppLocale::en, {"error setting locale: []"}},
        {qint64(15), device, AppLocale::en, {"error setting locale: []"}},
    };
    for (const auto& [stored, atStartUp, running, logged] : cases) {
        if (stored)
            await(container.preferences->set("locale", *stored));
        const test::LogRecorder log;

        await(initBootTranslations(container.clock, device));
        EXPECT_EQ(bootT.locale(), atStartUp);
        EXPECT_EQ(QLocale(), toQLocale(atStartUp));
        EXPECT_EQ(log.messages(), QStringList());

        container.invalidate(localePreferencesProvider);
        EXPECT_EQ(container.read(translationsProvider).locale(), running);
        EXPECT_EQ(log.messages(LoggerLevel::error), logged);
        EXPECT_EQ(test::preferencesOnDisk()->get("locale"), stored);
    }
}

TEST_F(LocaleChoice, StartUpSurvivesADamagedStore) {
    test::writeFile(PreferencesStore::defaultPath(), R"({"pref.locale": "de")");
    await(initBootTranslations(container.clock, device));
    EXPECT_EQ(bootT.locale(), device);
}

TEST_F(LocaleChoice, StartUpWaitsThreeSecondsForTheStoreAndNoLonger) {
    const Completer<std::optional<QString>> slowStore;
    const Task<> init = initBootTranslations(container.clock, device, slowStore.task());
    container.clock.advance(3s - 1ms);
    EXPECT_FALSE(init.isDone());
    container.clock.advance(1ms);
    EXPECT_TRUE(init.isDone());

    slowStore.complete(QString("de"));
    test::settle();
    EXPECT_EQ(bootT.locale(), device);
}

TEST_F(LocaleChoice, AChangeReachesListenersAtOnceIsStoredAndLeavesTheStartUpTexts) {
    await(initBootTranslations(container.clock, device));
    QObject view;
    QStringList shown;
    container.observe(&view, translationsProvider,
                      [&](const Translations& t) { shown.append(t.nav.settings() + " " + QLocale().toString(1.5)); });

    const Task<> change = container.notifier(localePreferencesProvider).changeLocale(AppLocale::en);
    EXPECT_EQ(shown, (QStringList{"Настройки 1,5", "Settings 1.5"}));

    await(change);
    EXPECT_EQ(test::preferencesOnDisk()->getString("locale"), "en");
    EXPECT_EQ(bootT.locale(), device);
}

TEST_F(LocaleChoice, ChoosingTheDevicesLanguageStoresItToo) {
    changeLocale(device);
    EXPECT_EQ(test::preferencesOnDisk()->getString("locale"), "ru");
}

TEST_F(LocaleChoice, AChoiceThatCannotBeStoredHoldsForTheRunAndFailsItsTask) {
    changeLocale(AppLocale::de);
    const test::BlockedWrites blocked(PreferencesStore::defaultPath());
    const Task<> change = container.notifier(localePreferencesProvider).changeLocale(AppLocale::ja);
    test::waitUntil([&] { return change.isDone(); });
    EXPECT_TRUE(change.error());
    EXPECT_EQ(container.read(localePreferencesProvider), AppLocale::ja);
    EXPECT_EQ(QLocale(), toQLocale(AppLocale::ja));
    EXPECT_EQ(test::preferencesOnDisk()->getString("locale"), "de");
}

} // namespace
} // namespace zz
