#include "core/localization/locale_preferences.h"

#include "core/logger/logger.h"
#include "core/preferences/preferences_provider.h"

namespace zz {
namespace {

AppLocale fallBackToEnglish(const QString& stored, const ErrorPtr& error) {
    Logger("LocalePreferences").error("error setting locale: [" + stored + "]", error);
    return AppLocale::en;
}

} // namespace

AppLocale LocalePreferences::build(Ref ref) {
    const auto store = ref.watch(sharedPreferencesProvider).value();
    std::optional<QString> stored;
    try {
        stored = store->getString(localePreferenceKey);
    } catch (const PreferenceTypeException&) {
        return fallBackToEnglish({}, std::current_exception());
    }
    if (!stored)
        return ref.read(deviceLocaleProvider);
    if (const auto locale = appLocaleByName(*stored))
        return *locale;
    return fallBackToEnglish(*stored, std::make_exception_ptr(Error("no locale has that name")));
}

Task<> LocalePreferences::changeLocale(AppLocale locale) {
    // Listeners redraw inside setState, so the formats must have changed by then.
    applyDateLocale(locale);
    setState(locale);
    co_await requireWritten(
        ref().read(sharedPreferencesProvider).value()->setString(localePreferenceKey, languageCode(locale)));
}

const Provider<AppLocale> deviceLocaleProvider("deviceLocaleProvider",
                                               [](Ref) { return AppLocaleUtils::findDeviceLocale(); });

const NotifierProvider<LocalePreferences> localePreferencesProvider("localePreferencesProvider");

const Provider<Translations> translationsProvider("translationsProvider", [](Ref ref) {
    return Translations(ref.watch(localePreferencesProvider));
});

} // namespace zz
