/// Whether the user is moving or sizing a top-level window by its frame. Windows runs such a move in a loop of its own,
/// and the toolkit tells of each step as it comes, a change of screen halfway across included; whatever would place the
/// window again waits until the user has let go, so that the window does not jump under the pointer.
#pragma once

#include <QtGlobal>

#include <functional>
#include <memory>

namespace zz::platform {

/// Watches one window for as long as it lives.
class WindowMoveWatch {
public:
    virtual ~WindowMoveWatch() = default;
};

/// Calls `changed` on the UI thread with true as the user begins to move or size `window` (the native handle) by its
/// frame, and with false once the user has let go (on Windows, WM_ENTERSIZEMOVE and WM_EXITSIZEMOVE). Call once the
/// application exists.
///
/// Never calls it on Linux: its window managers move and size a window without telling the program that a move is
/// under way, so there a change of screen is taken as it comes.
[[nodiscard]] std::unique_ptr<WindowMoveWatch> watchWindowMove(quintptr window,
                                                               std::function<void(bool moving)> changed);

} // namespace zz::platform
