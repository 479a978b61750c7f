#include "features/window/view/main_window.h"

#include "async/jobs.h"
#include "core/logger/shutdown_trace.h"
#include "core/preferences/general_preferences.h"
#include "features/window/window_notifier.h"
#include "features/window/window_placement.h"
#include "platform/window_frame.h"

#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QWindow>
#include <QWindowStateChangeEvent>

#include <cmath>
#include <cstdlib>
#include <utility>

namespace zz {
namespace {

/// How far a window's size in device-independent pixels may move when its screen's scale changes.
constexpr int scaleRounding = 2;

} // namespace

const Provider<std::function<std::vector<ScreenArea>()>> screenAreasProvider("screenAreas", [](Ref) {
    return [] {
        std::vector<ScreenArea> areas;
        QScreen* primary = QGuiApplication::primaryScreen();
        if (primary)
            areas.emplace_back(primary->availableGeometry(), primary->devicePixelRatio());
        for (const QScreen* screen : QGuiApplication::screens()) {
            if (screen != primary)
                areas.emplace_back(screen->availableGeometry(), screen->devicePixelRatio());
        }
        return areas;
    };
});

const Provider<std::function<std::unique_ptr<platform::WindowMoveWatch>(quintptr, std::function<void(bool)>)>>
    windowMoveWatchProvider("windowMoveWatch", [](Ref) { return &platform::watchWindowMove; });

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
    const QMargins around = frame();
    if (!screenSwapWatch_) {
        screenSwapWatch_ = connect(windowHandle(), &QWindow::screenChanged, this, [this](QScreen* screen) {
            watchScreen(screen);
            fitAgainLater();
        });
        watchScreen(windowHandle()->screen());
        moveWatch_ = scope().read(windowMoveWatchProvider)(winId(), [window = QPointer(this)](bool moving) {
            if (window)
                window->setMoving(moving);
        });
    }
    // One that the user has sized since a screen made it smaller keeps the user's size in what the user changed, and
    // grows back in the other. A change of scale keeps the size too, but for rounding.
    if (previous && shrunkFrom_) {
        if (std::abs(previous->width() - fittedSize_.width()) > scaleRounding)
            shrunkFrom_->setWidth(previous->width());
        if (std::abs(previous->height() - fittedSize_.height()) > scaleRounding)
            shrunkFrom_->setHeight(previous->height());
    }
    const std::vector<ScreenArea> areas = scope().read(screenAreasProvider)();
    const WindowPlacement placed =
        placeWindow(areas, around, ui::defaultWindowSize, ui::minimumWindowSize, previous, shrunkFrom_);
    // The system holds the window to its minimum, which must yield where the screen is smaller still. It yields before
    // the window shrinks and grows back after, so that the window never sticks out on the way.
    setMinimumSize(minimumSize().boundedTo(placed.minimum));
    // A maximised window is the system's to place.
    if (!(windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen))) {
        if (placed.geometry != geometry())
            setGeometry(placed.geometry);
        shrunkFrom_ = placed.shrunkFrom;
        fittedSize_ = placed.geometry.size();
    }
    setMinimumSize(placed.minimum);
}

void MainWindow::watchScreen(QScreen* screen) {
    for (const QMetaObject::Connection& each : screenWatch_)
        disconnect(each);
    screenWatch_.clear();
    if (!screen)
        return;
    const auto fit = [this] { fitAgainLater(); };
    screenWatch_.push_back(connect(screen, &QScreen::availableGeometryChanged, this, fit));
    screenWatch_.push_back(connect(screen, &QScreen::logicalDotsPerInchChanged, this, fit));
    screenWatch_.push_back(connect(screen, &QScreen::physicalDotsPerInchChanged, this, fit));
}

void MainWindow::fitAgainLater() {
    if (fitPending_)
        return;
    fitPending_ = true;
    post([window = QPointer(this)] {
        if (!window)
            return;
        window->fitPending_ = false;
        // Pushed onto a screen or shrunk inside the system's move loop, it would jump under the pointer, and could
        // never be left across two screens; the fit waits until the user lets go.
        if (window->moving_) {
            window->fitAfterMove_ = true;
            return;
        }
        // A window in the tray or minimised is placed again when it comes back.
        if (window->isVisible() && !window->isMinimized())
            window->placeOnScreen(window->geometry());
    });
}

void MainWindow::setMoving(bool moving) {
    moving_ = moving;
    if (!moving && std::exchange(fitAfterMove_, false))
        fitAgainLater();
}

QMargins MainWindow::frame() const {
    // The system knows the frame once the window exists.
    const WId handle = winId();
    const QMargins assumed = windowHandle() ? windowHandle()->frameMargins() : QMargins();
    const std::optional<QMargins> drawn = platform::drawnWindowFrame(handle);
    if (!drawn)
        return assumed;
    const qreal ratio = devicePixelRatioF();
    const auto scaled = [ratio](int pixels) { return int(std::ceil(pixels / ratio)); };
    const QMargins measured(scaled(drawn->left()), scaled(drawn->top()), scaled(drawn->right()),
                            scaled(drawn->bottom()));
    return {std::max(assumed.left(), measured.left()), std::max(assumed.top(), measured.top()),
            std::max(assumed.right(), measured.right()), std::max(assumed.bottom(), measured.bottom())};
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
    case QEvent::WindowStateChange:
        // Its screen may have changed, or gone, while it was minimised.
        if ((static_cast<QWindowStateChangeEvent*>(event)->oldState() & Qt::WindowMinimized) && !isMinimized())
            fitAgainLater();
        [[fallthrough]];
    case QEvent::ActivationChange:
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
