#include "app/boot/boot_steps.h"

#include "app/tray.h"
#include "core/app_info/app_info.h"
#include "core/directories/app_directories.h"
#include "core/logger/log_path_resolver.h"
#include "core/logger/logger_controller.h"
#include "core/logger/shutdown_trace.h"
#include "core/preferences/preferences_migration.h"
#include "core/preferences/preferences_provider.h"
#include "core/router/deep_link_listener.h"
#include "core/services/deep_link_service.h"
#include "features/app_update/notifier/app_update_notifier.h"
#include "features/auto_start/auto_start_notifier.h"
#include "features/connection/data/stale_config_cleanup.h"
#include "features/log/data/log_repository.h"
#include "features/rule_sets/bundled_rule_sets_service.h"
#include "features/window/window_notifier.h"
#include "singbox/service/singbox_service_provider.h"

namespace zz {
namespace {

/// Awaits a provider's value. One that has failed is built again, or a retry would meet the same error.
template <const auto& provider> Task<> load(Scope scope) {
    if (scope.exists(provider) && scope.read(provider).hasError())
        scope.invalidate(provider);
    co_await scope.future(provider);
}

Task<> prepareWindow(Scope scope) {
    scope.read(windowNotifierProvider);
    co_return;
}

Task<> openWindow(Scope scope) {
    scope.notifier(windowNotifierProvider).open();
    co_return;
}

void startAppLog(const Scope& scope) {
    try {
        const LogPathResolver paths = scope.read(logPathResolverProvider);
        LogPathResolver::rotate(paths.appFile(), paths.previousAppFile());
        LoggerController::init(paths.appFile());
    } catch (...) {
        Logger::bootstrap().warning("LoggerController.init skipped: " + errorText(std::current_exception()));
    }
}

void reportPreviousCrash() {
    if (ShutdownTrace::previousRunCrashed()) {
        Logger::bootstrap().warning("предыдущая сессия завершилась аварийно, последняя запись quit.log: \"" +
                                    ShutdownTrace::previousLastLine().value_or(QString()) + "\" — см. app.prev.log");
    }
}

void removeStaleConfigs(const Scope& scope) {
    try {
        const Directories directories = scope.read(appDirectoriesProvider).value();
        if (const QStringList names = StaleConfigCleanup::run(directories.tempDir, directories.workingDir);
            !names.isEmpty())
            Logger::bootstrap().info("Удалены конфиги прошлого запуска: " + names.join(", "));
    } catch (...) {
        Logger::bootstrap().warning("Чистка конфигов прошлого запуска пропущена: " +
                                    errorText(std::current_exception()));
    }
}

void afterDirectories(const Scope& scope) {
    startAppLog(scope);
    for (const QString& warning : scope.read(startWarningsProvider))
        Logger::bootstrap().warning(warning);
    reportPreviousCrash();
    removeStaleConfigs(scope);
}

Task<> startDeepLinks(Scope scope) {
    co_await scope.read(deepLinkServiceProvider)->init();
}

/// Outside the step's time: it builds the router.
void followDeepLinks(const Scope& scope) {
    scope.read(deepLinkListenerProvider);
}

Task<> migratePreferences(Scope scope) {
    co_await PreferencesMigration(scope.read(sharedPreferencesProvider).value()).migrate();
}

Task<> raiseLogLevel(Scope) {
    LoggerController::postInit();
    co_return;
}

Task<> openCoreStatusPort(Scope scope) {
    co_await scope.read(singboxServiceProvider)->init();
}

Task<> showTray(Scope scope) {
    scope.read(systemTrayProvider);
    co_return;
}

} // namespace

const Provider<QStringList> startWarningsProvider("startWarnings", [](Ref) { return QStringList(); });

std::vector<BootStep> bootSteps() {
    using enum BootStep::Need;
    return {
        {"window", BootRow::appWindow, prepareWindow, optional},
        {"open window", BootRow::appWindow, openWindow, optional},
        {.name = "directories",
         .row = BootRow::workDirs,
         .run = load<appDirectoriesProvider>,
         .then = afterDirectories},
        {"bundled rule-sets", BootRow::filterRules, load<bundledRuleSetsServiceProvider>, optional, 5s},
        {.name = "deep link", .row = BootRow::deepLink, .run = startDeepLinks, .then = followDeepLinks},
        {"app info", BootRow::appInfo, load<appInfoProvider>},
        {"preferences", BootRow::loadSettings, load<sharedPreferencesProvider>, essential},
        {.name = "migration",
         .row = BootRow::importSettings,
         .run = migratePreferences,
         .failureLog = "migration failed"},
        {"autostart", BootRow::autoLaunch, load<autoStartNotifierProvider>},
        {"logs", BootRow::createErrorLog, load<logRepositoryProvider>},
        {"logger", BootRow::startErrorLog, raiseLogLevel},
        // The tray is the first to build the connection state, which listens on the core's status port.
        {"sing-box", BootRow::vpnCore, openCoreStatusPort},
        {"system tray", BootRow::systemTray, showTray, optional, 1s},
    };
}

void startBackgroundWork(const Scope& scope) {
    scope.notifier(appUpdateNotifierProvider).checkAtStart();
}

} // namespace zz
