/// The icon in the notification area. Icon and tooltip tell the connection's state; the menu works the app without
/// its window.
#pragma once

#include "core/state/scope.h"

#include <QMenu>
#include <QSystemTrayIcon>

namespace zz {

class Translations;

struct TrayPage {
    QString path;
    std::function<QString(const Translations&)> title;
};

/// Needs the preferences to be loaded.
class SystemTray final : public QObject {
public:
    SystemTray(Scope scope, const std::vector<TrayPage>& pages);

    QSystemTrayIcon& icon() { return icon_; }

private:
    using Title = std::function<QString(const Translations&)>;

    void addItem(QMenu& menu, Title title, std::function<void()> action);
    QMenu& addSubmenu(Title title);
    void keepTitled(QAction& item, Title title);
    void addConnectionItem();
    void addServiceModes();
    void showStatus(const Ref& ref);
    void openWindow();

    Scope scope_;
    QMenu menu_;
    QSystemTrayIcon icon_;
};

} // namespace zz
