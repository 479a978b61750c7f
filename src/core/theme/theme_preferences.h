#pragma once
/// The chosen theme mode, kept in the preferences.

#include "core/state/notifier.h"
#include "core/theme/app_theme_mode.h"

namespace zz {

class PreferencesStore;

/// Dark when none is stored, or something that names no mode. For start-up, before there are providers.
AppThemeMode storedThemeMode(const PreferencesStore& store);

/// Needs the store of `sharedPreferencesProvider` to be loaded.
class ThemePreferences : public Notifier<AppThemeMode> {
public:
    AppThemeMode build(Ref ref) override;

    /// The new mode is in force before this returns, even if it cannot be stored.
    Task<> changeThemeMode(AppThemeMode mode);
};

extern const NotifierProvider<ThemePreferences> themePreferencesProvider;

} // namespace zz
