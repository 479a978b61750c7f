#include "platform/window_frame.h"

#include <windows.h>

#include <dwmapi.h>

namespace zz::platform {

std::optional<QMargins> drawnWindowFrame(quintptr window) {
    const auto handle = reinterpret_cast<HWND>(window);
    if (!handle || !IsWindow(handle))
        return std::nullopt;
    // The desktop composer knows the outline without the invisible borders. Without it, all of the window is drawn.
    RECT outline{};
    if (FAILED(DwmGetWindowAttribute(handle, DWMWA_EXTENDED_FRAME_BOUNDS, &outline, sizeof outline)) &&
        !GetWindowRect(handle, &outline))
        return std::nullopt;
    RECT client{};
    if (!GetClientRect(handle, &client))
        return std::nullopt;
    POINT topLeft{client.left, client.top};
    POINT bottomRight{client.right, client.bottom};
    if (!ClientToScreen(handle, &topLeft) || !ClientToScreen(handle, &bottomRight))
        return std::nullopt;
    const QMargins frame(int(topLeft.x - outline.left), int(topLeft.y - outline.top),
                         int(outline.right - bottomRight.x), int(outline.bottom - bottomRight.y));
    // As for a window that has never been shown.
    if (frame.left() < 0 || frame.top() < 0 || frame.right() < 0 || frame.bottom() < 0)
        return std::nullopt;
    return frame;
}

} // namespace zz::platform
