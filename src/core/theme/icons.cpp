#include "core/theme/icons.h"

#include <QDir>
#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QRawFont>

#include <algorithm>

namespace zz::ui {
namespace {

constexpr double designSize = 512;

constexpr Icon directional[] = {Icon::arrowBack, Icon::arrowForward, Icon::chevronLeft, Icon::chevronRight,
                                Icon::send,      Icon::login,        Icon::logout,      Icon::exitToApp,
                                Icon::openInNew, Icon::undo,         Icon::redo,        Icon::list};

/// Outlines rather than text: they stay sharp at any scale and need no entry in the system's font list.
const QPainterPath& outline(Icon icon) {
    static QHash<char32_t, QPainterPath> outlines;
    const auto code = static_cast<char32_t>(icon);
    if (const auto known = outlines.constFind(code); known != outlines.cend())
        return *known;
    const QRawFont font(QString(":/kit/icons.ttf"), designSize, QFont::PreferNoHinting);
    const auto glyphs = font.glyphIndexesForString(QString::fromUcs4(&code, 1));
    return outlines[code] = font.pathForGlyph(glyphs.value(0)).translated(-designSize / 2, designSize / 2);
}

QIcon rasterised(const QString& name) {
    QIcon icon;
    for (const QFileInfo& file : QDir(":/kit").entryInfoList({name + "-*.png"}))
        icon.addFile(file.filePath());
    return icon;
}

} // namespace

void paintIcon(QPainter& painter, const QRectF& area, Icon icon, const QColor& color, int size,
               Qt::LayoutDirection direction) {
    if (icon == Icon::none)
        return;
    const bool flip = direction == Qt::RightToLeft && std::ranges::count(directional, icon) > 0;
    const double scale = size / designSize;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(area.center());
    painter.scale(flip ? -scale : scale, scale);
    painter.fillPath(outline(icon), color);
    painter.restore();
}

QIcon appIcon() {
    return rasterised("logo");
}

QIcon trayIcon(TrayIconState state) {
    switch (state) {
    case TrayIconState::disconnected:
        return rasterised("tray_disconnected");
    case TrayIconState::connecting:
        return rasterised("tray_connecting");
    case TrayIconState::connected:
        return rasterised("tray_connected");
    }
    return {};
}

} // namespace zz::ui
