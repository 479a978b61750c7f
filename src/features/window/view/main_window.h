/// The app's one window.
#pragma once

#include "core/state/provider.h"
#include "core/widget/app_host.h"
#include "features/window/window_placement.h"
#include "platform/window_move.h"

namespace zz {

/// The screens' free areas, without the taskbar, and their scales, the primary screen's first: the system's, unless a
/// test gives others.
extern const Provider<std::function<std::vector<ScreenArea>()>> screenAreasProvider;

/// Tells the window, by its native handle, whether the user is moving or sizing it by its frame: the system's, unless a
/// test tells it instead.
extern const Provider<std::function<std::unique_ptr<platform::WindowMoveWatch>(quintptr, std::function<void(bool)>)>>
    windowMoveWatchProvider;

/// It never closes by itself: a request to close goes to the handler. It keeps `appInForegroundProvider` and
/// `windowVisibleProvider` current.
class MainWindow final : public ui::AppHost {
public:
    MainWindow(Scope scope, AppThemeMode theme);

    void setCloseHandler(ui::Action handler) { closeHandler_ = std::move(handler); }

    /// Also from the tray or minimised.
    void bringToFront();

    /// Before it is first shown: centred on the primary screen and no larger than its free area. From then on, whenever
    /// its screen, that screen's scale or its free area changes, and when it comes back from the tray or from being
    /// minimised, the window is fitted again in the same way, once the user has let go of it: where it sticks out of
    /// the screens or is larger than its screen, and to grow back to the size that a screen took away.
    void placeOnScreen();

    /// What the system draws around the window, in device-independent pixels: a part of a pixel counts as a whole.
    QMargins frame() const;

    /// Ends once the window has been painted.
    Task<> firstFrame() const { return firstFrame_.task(); }

protected:
    bool event(QEvent* event) override;

private:
    void placeOnScreen(std::optional<QRect> previous);
    void watchScreen(QScreen* screen);
    /// Once for all the changes that the system tells of together, once they have been made.
    void fitAgainLater();
    void setMoving(bool moving);

    ui::Action closeHandler_;
    QMetaObject::Connection screenSwapWatch_;
    std::vector<QMetaObject::Connection> screenWatch_;
    std::unique_ptr<platform::WindowMoveWatch> moveWatch_;
    bool fitPending_ = false;
    bool moving_ = false;
    /// A change that came while the user was moving the window, to be fitted to once they let go.
    bool fitAfterMove_ = false;
    /// The size that a screen took away, and the size that the window then had.
    std::optional<QSize> shrunkFrom_;
    QSize fittedSize_;
    Completer<> firstFrame_;
};

/// The close handler while the shell is up: quits or hides to the tray, as the user has chosen.
Task<> handleWindowClose(Scope scope);

} // namespace zz
