/// Where the main window goes on the desktop.
#pragma once

#include <QMargins>
#include <QRect>

#include <optional>
#include <span>

namespace zz {

/// The window's own area, without its frame, in device-independent pixels. `areas` are the screens' available areas
/// (without the taskbar), the primary screen's first; `frame` is what the system draws around the window.
///
/// A window that opens for the first time has the size `wanted`, centred on the primary screen, with its frame no
/// larger than that screen. A window that was somewhere before stays there while its frame lies wholly on one screen;
/// otherwise, as when a monitor was unplugged, it goes onto the screen that holds most of it, or else the nearest, and
/// shrinks to fit there. It is never smaller than `minimum`, unless the screen's free area is: then its frame fills
/// that area.
QRect placeWindow(std::span<const QRect> areas, QMargins frame, QSize wanted, QSize minimum,
                  std::optional<QRect> previous);

} // namespace zz
