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
    /// The size that the window had before it was shrunk to fit its screen, without the frame, to which it grows back
    /// once a screen has room; none while it has that size.
    std::optional<QSize> shrunkFrom = {};

    bool operator==(const WindowPlacement&) const = default;
};

/// In device-independent pixels. `areas` are the screens' available areas (without the taskbar), the primary screen's
/// first; `frame` is what the system draws around the window.
///
/// A window that opens for the first time has the size `wanted`, centred on the primary screen, with its frame no
/// larger than that screen. A window that was somewhere before, or is being fitted again after a change of its screen,
/// stays where the user put it while its frame lies wholly within the screens' free areas, across two of them too,
/// which keeps its title bar in reach. One that sticks out of them, as when a monitor was unplugged or the window was
/// dragged onto a lower one, or that is wider or higher than its screen's free area, is fitted: it goes onto the screen
/// that holds most of it, or else the nearest, and shrinks to fit there. Given `shrunkFrom`, the earlier result's, it
/// grows back towards that size as far as its screen has room, and stays where it is if it still lies within the
/// screens. It is never smaller than `minimum`, unless the screen's free area is: then its frame fills that area, and
/// the least size yields to it.
WindowPlacement placeWindow(std::span<const QRect> areas, QMargins frame, QSize wanted, QSize minimum,
                            std::optional<QRect> previous, std::optional<QSize> shrunkFrom = std::nullopt);

} // namespace zz
