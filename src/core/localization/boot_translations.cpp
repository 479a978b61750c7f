#include "core/localization/boot_translations.h"

#include "async/background.h"
#include "async/timing.h"
#include "core/localization/locale_preferences.h"
#include "core/preferences/preferences_store.h"

namespace zz {
namespace {

constexpr Duration storeTimeout = 3s;

/// Through a store of its own: the shared one loads on the UI thread, where no time-out could end the wait.
Task<std::optional<QString>> readStoredName() {
    const QString path = PreferencesStore::defaultPath();
    co_return co_await runInBackground([path] { return PreferencesStore(path).getString(localePreferenceKey); });
}

} // namespace

Task<> initBootTranslations(Clock& clock, AppLocale deviceLocale) {
    return initBootTranslations(clock, deviceLocale, readStoredName());
}

Task<> initBootTranslations(Clock& clock, AppLocale deviceLocale, Task<std::optional<QString>> storedName) {
    const auto name = (co_await attempt(timeout(clock, storeTimeout, storedName))).value_or(std::nullopt);
    const AppLocale locale = appLocaleByName(name.value_or(QString())).value_or(deviceLocale);
    bootT = Translations(locale);
    applyDateLocale(locale);
}

} // namespace zz
