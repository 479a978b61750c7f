/// Where the main window goes on the desktop.
#pragma once

#include <QMargins>
#include <QRect>

#include <optional>
#include <span>

namespace zz {

/// A screen's free area (without the taskbar) as Qt gives it: its top left is where the system has it, and only its
/// size is divided by its scale. So where a screen to the left or above is at more than 100 %, its area in
/// device-independent pixels ends before the next one begins.
struct ScreenArea {
    // From a plain area, as at 100 %.
    ScreenArea(QRect area, qreal scale = 1) : area(area), scale(scale) {}

    QRect area;
    qreal scale;

    bool operator==(const ScreenArea&) const = default;
};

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

/// In device-independent pixels, a window's place as Qt gives it: in those of the screen it is on. `screens` are the
/// screens' free areas, the primary screen's first; `frame` is what the system draws around the window. Whether a
/// window lies within the screens, and which of them holds most of it, is told in the system's pixels, where the
/// screens touch.
///
/// A window that opens for the first time has the size `wanted`, centred on the primary screen, with its frame no
/// larger than that screen. A window that was somewhere before, or is being fitted again after a change of its screen,
/// stays where the user put it while its frame lies wholly within the screens' free areas, across two of them too,
/// which keeps its title bar in reach. One that sticks out of them, as when a monitor was unplugged or the window was
/// dragged onto a lower one, or that is wider or higher than its screen's free area, is fitted: it goes onto the screen
/// that holds most of it, or else the nearest, and shrinks to fit there. Given `shrunkFrom`, the earlier result's, it
/// grows back towards that size as far as its screen has room where it lies; where the larger window would stick out,
/// one that lies within the screens keeps its place and its size, to which the least size yields, and grows back once
/// it is put down where there is room. It is never smaller than `minimum`, unless the screen's free area is: then its
/// frame fills that area, and the least size yields to it.
WindowPlacement placeWindow(std::span<const ScreenArea> screens, QMargins frame, QSize wanted, QSize minimum,
                            std::optional<QRect> previous, std::optional<QSize> shrunkFrom = std::nullopt);

} // namespace zz
