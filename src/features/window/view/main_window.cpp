#include "features/window/view/main_window.h"

#include "core/logger/shutdown_trace.h"
#include "core/preferences/general_preferences.h"
#include "features/window/window_notifier.h"
#include "features/window/window_placement.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWindow>

namespace zz {

MainWindow::MainWindow(Scope scope, AppThemeMode theme) : AppHost(std::move(scope), theme) {
    setWindowTitle(texts().general.appTitle());
}

void MainWindow::bringToFront() {
    // A monitor may have gone while the window was in the tray. A maximised window is the system's to place.
    if (isHidden() && !(windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)))
        placeOnScreen(geometry());
    setWindowState(windowState() & ~Qt::WindowMinimized);
    show();
    raise();
    activateWindow();
}

void MainWindow::placeOnScreen() {
    placeOnScreen(std::nullopt);
}

void MainWindow::placeOnScreen(std::optional<QRect> previous) {
    std::vector<QRect> areas;
    QScreen* primary = QGuiApplication::primaryScreen();
    if (primary)
        areas.push_back(primary->availableGeometry());
    for (const QScreen* screen : QGuiApplication::screens()) {
        if (screen != primary)
            areas.push_back(screen->availableGeometry());
    }
    // The system knows the frame once the window exists.
    winId();
    const QMargins frame = windowHandle() ? windowHandle()->frameMargins() : QMargins();
    if (const QRect placed = placeWindow(areas, frame, ui::defaultWindowSize, minimumSize(), previous);
        placed != geometry())
        setGeometry(placed);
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
