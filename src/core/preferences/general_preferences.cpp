#include "core/preferences/general_preferences.h"

#include "core/app_info/app_info.h"

namespace zz {

using Flag = PreferencesNotifier<bool>;

const PreferenceProvider<bool> Preferences::introCompleted = Flag::create("intro_completed", false);
const PreferenceProvider<bool> Preferences::silentStart = Flag::create("silent_start", false);
const PreferenceProvider<bool> Preferences::quitOnClose = Flag::create("quit_on_close", true);
const PreferenceProvider<bool> Preferences::autoCheckForUpdates = Flag::create("auto_check_for_updates", true);
const PreferenceProvider<bool> Preferences::autostartHintShown = Flag::create("autostart_hint_shown", false);
const PreferenceProvider<bool> Preferences::autoCheckIp = Flag::create("auto_check_ip", true);
const PreferenceProvider<bool> Preferences::showCountryFlagInTray = Flag::create("show_country_flag_in_tray", true);
const PreferenceProvider<bool> Preferences::disableMemoryLimit = Flag::create("disable_memory_limit", true);

const PreferenceProvider<PerAppProxyMode, QString> Preferences::perAppProxyMode =
    PreferencesNotifier<PerAppProxyMode, QString>::create(
        "per_app_proxy_mode", PerAppProxyMode::off, {.mapFrom = &perAppProxyModeByName, .mapTo = &perAppProxyModeName});

bool DebugModeNotifier::build(Ref ref) {
    const bool byDefault = ref.read(environmentProvider) == Environment::prod;
    return PreferencesEntry<bool>(ref.watch(sharedPreferencesProvider).value(), "debug_mode", byDefault).read();
}

const NotifierProvider<DebugModeNotifier> debugModeNotifierProvider("debugModeNotifier");

} // namespace zz
