#include "features/system_tray/view/system_tray.h"

#include "core/localization/locale_preferences.h"
#include "core/preferences/config_options.h"
#include "core/router/router.h"
#include "core/theme/icons.h"
#include "core/widget/action.h"
#include "features/connection/notifier/connection_notifier.h"
#include "features/connection/notifier/connection_phase.h"
#include "features/window/window_notifier.h"

namespace zz {
namespace {

using Kind = ConnectionStatus::Kind;

struct Look {
    ui::TrayIconState icon;
    QString status;
    QString action;
};

/// A connect that is being prepared counts as connecting, although the core knows nothing of it yet.
Kind watchKind(const Ref& ref) {
    const Kind kind = ref.watch(connectionNotifierProvider).valueOr({}).kind;
    const bool preparing = ref.watch(connectionPhaseProvider) != ConnectionPhase::idle;
    return kind == Kind::disconnected && preparing ? Kind::connecting : kind;
}

Look lookOf(Kind kind, const Translations& t) {
    using enum ui::TrayIconState;
    const auto& status = t.tray.status;
    switch (kind) {
    case Kind::disconnected:
        return {disconnected, status.disconnected(), status.connect()};
    case Kind::connecting:
        return {connecting, status.connecting(), status.connecting()};
    case Kind::connected:
        return {connected, status.connected(), status.disconnect()};
    case Kind::disconnecting:
        return {connecting, status.disconnecting(), status.disconnecting()};
    }
    std::unreachable();
}

} // namespace

SystemTray::SystemTray(Scope scope, const std::vector<TrayPage>& pages) : scope_(std::move(scope)) {
    addItem(menu_, [](const Translations& t) { return t.tray.dashboard(); }, [this] { openWindow(); });
    menu_.addSeparator();
    addConnectionItem();
    addServiceModes();
    QMenu& open = addSubmenu([](const Translations& t) { return t.tray.open(); });
    for (const TrayPage& page : pages) {
        addItem(open, page.title, [this, path = page.path] {
            openWindow();
            scope_.read(routerProvider)->go(path);
        });
    }
    menu_.addSeparator();
    addItem(
        menu_, [](const Translations& t) { return t.tray.quit(); },
        [this] { detach(scope_.notifier(windowNotifierProvider).quit(), "quit"); });

    connect(&icon_, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (reason == QSystemTrayIcon::Trigger || reason == QSystemTrayIcon::DoubleClick)
            openWindow();
    });
    scope_.effect(this, [this](const Ref& ref) { showStatus(ref); });
    icon_.setContextMenu(&menu_);
    icon_.show();
}

void SystemTray::addItem(QMenu& menu, Title title, std::function<void()> action) {
    keepTitled(*menu.addAction({}, this, ui::Action(std::move(action))), std::move(title));
}

QMenu& SystemTray::addSubmenu(Title title) {
    QMenu& submenu = *menu_.addMenu(QString());
    keepTitled(*submenu.menuAction(), std::move(title));
    return submenu;
}

/// Items change in place: the menu may be open meanwhile.
void SystemTray::keepTitled(QAction& item, Title title) {
    scope_.observe(this, translationsProvider, [&item, title](const Translations& t) { item.setText(title(t)); });
}

void SystemTray::addConnectionItem() {
    const ui::Action toggle = [this] { return scope_.notifier(connectionNotifierProvider).toggleConnection(); };
    QAction* item = menu_.addAction({}, this, toggle);
    scope_.effect(this, [item](const Ref& ref) {
        const Kind kind = watchKind(ref);
        item->setText(lookOf(kind, ref.watch(translationsProvider)).action);
        item->setEnabled(kind == Kind::connected || kind == Kind::disconnected);
    });
}

void SystemTray::addServiceModes() {
    QMenu& submenu = addSubmenu([](const Translations& t) { return t.config.serviceMode(); });
    for (const ServiceMode mode : serviceModes) {
        QAction* item = submenu.addAction(QString());
        item->setCheckable(true);
        keepTitled(*item, [mode](const Translations& t) { return present(mode, t); });
        const auto mark = [item, mode](ServiceMode current) { item->setChecked(current == mode); };
        scope_.observe(this, ConfigOptions::serviceMode, mark);
        connect(item, &QAction::triggered, this, [this, mode, mark] {
            // Qt has moved the mark already, but it belongs to the mode that is stored.
            mark(scope_.read(ConfigOptions::serviceMode));
            detach(scope_.notifier(ConfigOptions::serviceMode).update(mode), "service mode");
        });
    }
}

void SystemTray::showStatus(const Ref& ref) {
    const Translations t = ref.watch(translationsProvider);
    const Look look = lookOf(watchKind(ref), t);
    icon_.setIcon(ui::trayIcon(look.icon));
    icon_.setToolTip(t.general.appTitle() + " - " + look.status);
    menu_.setLayoutDirection(isRtl(t.locale()) ? Qt::RightToLeft : Qt::LeftToRight);
}

void SystemTray::openWindow() {
    scope_.notifier(windowNotifierProvider).open();
}

} // namespace zz
