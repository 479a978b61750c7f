#include "async/background.h"
#include "core/logger/logger.h"
#include "core/preferences/legacy_settings_migration.h"
#include "core/preferences/preferences_provider.h"
#include "core/services/app_process.h"
#include "features/connection/notifier/connection_notifier.h"
#include "features/settings/data/clear_all_data.h"
#include "features/stores/user_stores.h"

namespace zz {
namespace {

/// The language, the region, the finished intro and whether the user rated the app in the store.
const QStringList keptKeys{"locale", "region", "intro_completed", "store_reviewed_by_user"};

constexpr Duration storesLimit = 5s;

/// Whether the import of an older installation's settings would bring them back at the next start.
Task<bool> legacySettingsWaiting() {
    const auto found = co_await attempt(runInBackground(LegacySettingsMigration::findLegacyFile));
    if (!found)
        Logger::app().warning("Reset settings: legacy settings lookup failed: " + errorText(found.error()));
    co_return found && found->has_value();
}

/// Empties the preferences but for the kept keys. Fails where the file could not be written; the store's memory then
/// holds the emptied settings all the same, and the file gets them with the store's next write that succeeds.
Task<> emptyPreferences(Scope scope) {
    const std::shared_ptr<PreferencesStore> preferences = scope.read(sharedPreferencesProvider).value();
    // One write: the file holds the old settings or the kept ones, never nothing.
    std::vector<std::pair<QString, std::optional<PreferenceValue>>> changes;
    for (const auto& [key, value] : preferences->values()) {
        if (!keptKeys.contains(key))
            changes.emplace_back(key, std::nullopt);
    }
    if (co_await legacySettingsWaiting())
        changes.emplace_back(LegacySettingsMigration::importedKey, PreferenceValue(true));
    const Task<bool> written = preferences->change(changes);
    // What other components store from now on would reach the file before the process ends.
    preferences->seal();
    if (!co_await written) {
        preferences->unseal();
        throw Error("Reset settings: the preferences file could not be written");
    }
}

} // namespace

Task<> resetAllSettingsAndRestart(Scope scope) {
    // Also a connect under way, which would otherwise go on to start the core in the process's last moments, or store
    // its profile in the preferences that are being emptied.
    const auto stopped = co_await attempt(closeConnectionForExit(scope));
    if (!stopped)
        Logger::app().warning("Reset settings: disconnect failed: " + errorText(stopped.error()));
    else if (!*stopped)
        Logger::app().warning("Reset settings: disconnect failed: the core's stop failed");

    if (const Result<void> emptied = co_await attempt(emptyPreferences(scope)); !emptied) {
        // No restart follows: the app runs on with what the store then holds, and may connect again.
        scope.notifier(connectionNotifierProvider).reopen();
        std::rethrow_exception(emptied.error());
    }

    Logger::app().info("All settings reset to defaults (locale & region kept)");
    // The other stores' writes under way too, which the process's end would cut.
    for (const auto& [store, error] : co_await endUserStores(scope, StoreEnding::flush, storesLimit))
        Logger::app().warning("Reset settings: flushing " + nameOf(store) + " failed: " + errorText(error));
    restartApp(scope);
}

} // namespace zz
