/// The current locale, kept in the preferences, and its texts.
#pragma once

#include "core/localization/translations.h"
#include "core/state/notifier.h"

namespace zz {

/// Holds the name of the chosen locale. Without it the interface follows the device's language.
inline constexpr char localePreferenceKey[] = "locale";

/// Needs the store of `sharedPreferencesProvider` to be loaded. A stored value that names no locale gives English.
class LocalePreferences : public Notifier<AppLocale> {
public:
    AppLocale build(Ref ref) override;

    /// The new locale is in force before this returns, and stays so for the run even if it cannot be stored; the task
    /// then fails, and the next start has the locale stored before.
    Task<> changeLocale(AppLocale locale);
};

extern const Provider<AppLocale> deviceLocaleProvider;
extern const NotifierProvider<LocalePreferences> localePreferencesProvider;
extern const Provider<Translations> translationsProvider;

} // namespace zz
