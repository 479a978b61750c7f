#pragma once
/// Icons are glyphs of the embedded Material Icons font. `Icon` is generated from the font's own list, each name in
/// lowerCamelCase ("vpn_key" is `Icon::vpnKey`, "delete" is `Icon::delete_`), so a wrong name does not compile.

#include "core/theme/icon_names.g.h"

#include <QIcon>
#include <QRectF>

class QPainter;

namespace zz::ui {

inline constexpr int glyphSize = 22;

/// Paints the icon `size` high in the middle of `area`. Icons that point along the text flip for right-to-left.
void paintIcon(QPainter& painter, const QRectF& area, Icon icon, const QColor& color, int size = glyphSize,
               Qt::LayoutDirection direction = Qt::LeftToRight);

/// The logo, for the window and the task bar.
QIcon appIcon();

enum class TrayIconState { disconnected, connecting, connected };
QIcon trayIcon(TrayIconState state);

} // namespace zz::ui
