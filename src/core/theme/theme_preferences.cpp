#include "core/theme/theme_preferences.h"

#include "core/preferences/preferences_provider.h"

namespace zz {
namespace {

constexpr char preferenceKey[] = "theme_mode";
constexpr std::array modeNames{"system", "light", "dark", "black"};

QString nameOf(AppThemeMode mode) {
    return modeNames.at(static_cast<size_t>(mode));
}

} // namespace

AppThemeMode storedThemeMode(const PreferencesStore& store) {
    const std::optional<PreferenceValue> stored = store.get(preferenceKey);
    for (AppThemeMode mode : appThemeModes) {
        if (stored == PreferenceValue(nameOf(mode)))
            return mode;
    }
    return AppThemeMode::dark;
}

AppThemeMode ThemePreferences::build(Ref ref) {
    return storedThemeMode(*ref.watch(sharedPreferencesProvider).value());
}

Task<> ThemePreferences::changeThemeMode(AppThemeMode mode) {
    setState(mode);
    co_await ref().read(sharedPreferencesProvider).value()->setString(preferenceKey, nameOf(mode));
}

const NotifierProvider<ThemePreferences> themePreferencesProvider("themePreferencesProvider");

} // namespace zz
