#include "features/window/view/main_window.h"

#include "core/logger/shutdown_trace.h"
#include "core/preferences/general_preferences.h"
#include "features/window/window_notifier.h"

#include <QEvent>

namespace zz {

MainWindow::MainWindow(Scope scope, AppThemeMode theme) : AppHost(std::move(scope), theme) {
    setWindowTitle(texts().general.appTitle());
}

void MainWindow::bringToFront() {
    setWindowState(windowState() & ~Qt::WindowMinimized);
    show();
    raise();
    activateWindow();
}

bool MainWindow::event(QEvent* event) {
    switch (event->type()) {
    case QEvent::Close:
        event->ignore();
        closeHandler_();
        return true;
    case QEvent::Paint:
        firstFrame_.complete();
        break;
    case QEvent::ActivationChange:
    case QEvent::WindowStateChange:
    case QEvent::Show:
    case QEvent::Hide:
        scope().set(windowVisibleProvider, isVisible() && !isMinimized());
        scope().set(appInForegroundProvider, isVisible() && !isMinimized() && isActiveWindow());
        break;
    default:
        break;
    }
    return AppHost::event(event);
}

Task<> handleWindowClose(Scope scope) {
    const bool quits = scope.read(Preferences::quitOnClose);
    ShutdownTrace::write(QString("onWindowClose: quitOnClose=") + (quits ? "true" : "false"));
    if (quits)
        co_await scope.notifier(windowNotifierProvider).quit();
    else
        scope.notifier(windowNotifierProvider).close();
}

} // namespace zz
