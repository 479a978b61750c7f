#include "app/app.h"

#include "app/app_shell.h"
#include "app/boot/boot_steps.h"
#include "app/boot/bootstrap_gate.h"
#include "app/routes.h"
#include "app/tray.h"
#include "async/timing.h"
#include "core/app_info/app_info.h"
#include "core/appwrite/app_trust_store.h"
#include "core/appwrite/sealed_gateway.h"
#include "core/appwrite/secure_auth_storage.h"
#include "core/logger/shutdown_trace.h"
#include "core/services/app_process.h"
#include "core/services/deep_link_service.h"
#include "core/settings/process_settings.h"
#include "core/settings/settings.h"
#include "core/state/ambient.h"
#include "core/theme/icons.h"
#include "features/home/view/home_page.h"
#include "features/support/view/support_chat_button.h"

namespace zz {
namespace {

/// A window on a locked or sleeping screen is not painted.
constexpr Duration firstFrameLimit = 500ms;

/// What the backend link needs before its first request.
Task<> installBackendLink(Clock& clock) {
    co_await AppTrustStore::install();
    co_await SealedGateway::install();
    co_await SecureAuthStorage::install(clock);
}

} // namespace

App::App(const LaunchOptions& options, AppThemeMode theme) {
    container_.overrideWithValue(environmentProvider, Environment::prod);
    container_.overrideWithValue(settingsProvider, *processSettings());
    container_.overrideWithValue(clockProvider, options.clock);
    container_.overrideWithValue(windowControlsProvider, windowControls());
    container_.overrideWithValue(startWarningsProvider, options.startWarnings);
    container_.overrideWithValue(homeActionsProvider, [] { return ui::Nodes{ui::view<SupportChatButton>()}; });
    if (options.links) {
        container_.overrideWithValue(linkSourceProvider, *options.links);
        laterStarts_ = options.links->laterLinks.listen(
            [this](const QString&) { container_.notifier(windowNotifierProvider).open(); });
    }
    if (options.prepare)
        options.prepare(container_);
    // From here on the service holds the link of a later start until the shell is up to open it.
    container_.read(deepLinkServiceProvider);

    window_ = std::make_unique<MainWindow>(container_, theme);
    window_->setCloseHandler([this] {
        ShutdownTrace::write("bootstrap: окно закрыто до старта интерфейса");
        container_.read(appProcessProvider).exit(0);
    });
    window_->setContent(ui::view<BootstrapGate>(&sequence_));
    window_->placeOnScreen();
    window_->show();
    detach(boot(), "start-up");
}

WindowControls App::windowControls() {
    return {.show = [this] { window_->bringToFront(); },
            .hide = [this] { window_->hide(); },
            .destroyTray = [this] { container_.read(systemTrayProvider)->icon().hide(); },
            .destroyWindow = [this] { window_->hide(); }};
}

Task<> App::boot() {
    // Starting TLS takes longer than opening the window, so the window comes first.
    Clock& clock = *container_.read(clockProvider);
    co_await attempt(timeout(clock, firstFrameLimit, window_->firstFrame()));
    // The window system takes every size of the icon, and decoding them all would hold the first frame up.
    window_->setWindowIcon(ui::appIcon());
    if (const auto installed = co_await attempt(installBackendLink(clock)); !installed)
        Logger::bootstrap().warning("the backend link is not fully installed", installed.error());
    co_await sequence_.run();
}

void App::showShell() {
    window_->followPreferences();
    container_.read(routerProvider)->setTable(routeTable(container_));
    window_->setCloseHandler([this] { return handleWindowClose(container_); });
    window_->setContent(ui::view<AppShell>());
}

} // namespace zz
