/// Where the main window goes on the desktop.
#pragma once

#include <QMargins>
#include <QRect>

#include <optional>
#include <span>

namespace zz {

struct WindowPlacement {
    /// The window's own area, without its frame.
    QRect geometry;
    /// The least size that the user can give the window on its screen.
    QSize minimum;

    bool operator==(const WindowPlacement&) const = default;
};

/// In device-independent pixels. `areas` are the screens' available areas (without the taskbar), the primary screen's
/// first; `frame` is what the system draws around the window.
///
/// A window that opens for the first time has the size `wanted`, centred on the primary screen, with its frame no
/// larger than that screen. A window that was somewhere before, or is being fitted again after a change of its screen,
/// keeps its place and size while its frame lies wholly on one screen; otherwise, as when a monitor was unplugged or
/// the window was dragged onto a smaller one, it goes onto the screen that holds most of it, or else the nearest, and
/// shrinks to fit there. It is never smaller than `minimum`, unless the screen's free area is: then its frame fills
/// that area, and the least size yields to it.
WindowPlacement placeWindow(std::span<const QRect> areas, QMargins frame, QSize wanted, QSize minimum,
                            std::optional<QRect> previous);

} // namespace zz
