#include "app/bootstrap.h"

#include "app/app.h"
#include "core/directories/app_directories.h"
#include "core/localization/boot_translations.h"
#include "core/logger/logger_controller.h"
#include "core/logger/shutdown_trace.h"
#include "core/preferences/legacy_settings_migration.h"
#include "core/preferences/preferences_store.h"
#include "core/theme/theme_preferences.h"
#include "features/support/support_chat_storage.h"
#include "features/window/window_notifier.h"
#include "platform/files.h"
#include "platform/process.h"
#include "platform/session_end.h"

#include <QApplication>
#include <QScopeGuard>

namespace zz {
namespace {

/// Windows shows its screen of programs that hold the session's end up after about five seconds.
constexpr auto sessionEndLimit = 4s;
static_assert(sessionEndQuitLimit < sessionEndLimit);

/// The log file begins only later, so a link replaced at the trace's file reaches it among `startWarnings`.
void openShutdownTrace(QStringList& startWarnings) {
    platform::onReplacedLink(
        [&startWarnings](const QString& path) { startWarnings << LoggerController::replacedLinkWarning(path); });
    const auto logAgain = qScopeGuard([] { LoggerController::logReplacedLinks(); });
    try {
        ShutdownTrace::init(applicationSupportFolder());
    } catch (...) {
        Logger::bootstrap().warning("ShutdownTrace init skipped: " + errorText(std::current_exception()));
    }
}

AppThemeMode savedThemeMode() {
    try {
        return storedThemeMode(*PreferencesStore::open());
    } catch (...) {
        // The gate's own step reports what is wrong with the file.
        return AppThemeMode::dark;
    }
}

} // namespace

Task<std::shared_ptr<App>> lazyBootstrap(LaunchOptions options) {
    registerDeepLinkScheme();
    LoggerController::preInit();
    co_await LegacySettingsMigration::run();
    co_await SupportChatStorage::install();
    openShutdownTrace(options.startWarnings);
    Logger::installErrorHooks();
    const AppThemeMode theme = savedThemeMode();
    co_await initBootTranslations(*options.clock);
    co_return std::make_shared<App>(options, theme);
}

int runApp(LaunchOptions options) {
    QApplication::setQuitOnLastWindowClosed(false);
    const auto app = lazyBootstrap(std::move(options));
    app.whenDone([](const Task<std::shared_ptr<App>>& started) {
        // Without a window the process would only block the next start.
        if (started.error()) {
            Logger::bootstrap().error("the app could not start", started.error());
            platform::exitProcess(1);
        }
        // Until now there was no core to stop, and the system may end the process as it likes.
        platform::quitAtSessionEnd(
            [app = started.result()] {
                ShutdownTrace::write("сеанс пользователя завершается");
                detach(app->container().notifier(windowNotifierProvider).quit(sessionEndQuitLimit),
                       "quit at the session's end");
            },
            sessionEndLimit);
    });
    // The quit ends the process itself, also at the session's end once the app has started; the loop ends by itself
    // only where the session ends before that, as Qt answers it by leaving the loop.
    platform::exitProcess(QApplication::exec());
}

} // namespace zz
