#include "core/theme/icons.h"

#include <QDir>
#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QRawFont>
#include <QResource>

#include <algorithm>
#include <memory>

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
    // One font for every icon, read in place: the program holds the file unpacked.
    static const auto* const font =
        std::make_unique<QRawFont>(QResource(":/kit/icons.ttf").uncompressedData(), designSize, QFont::PreferNoHinting)
            .release();
    const auto glyphs = font->glyphIndexesForString(QString::fromUcs4(&code, 1));
    return outlines[code] = font->pathForGlyph(glyphs.value(0)).translated(-designSize / 2, designSize / 2);
}

/// Decoded once per size, and only the sizes drawn: the file name gives the size, so none is read to learn it.
QIcon rasterised(const QString& name) {
    QIcon icon;
    for (const QFileInfo& file : QDir(":/kit").entryInfoList({name + "-*.png"})) {
        const int size = file.completeBaseName().sliced(name.size() + 1).toInt();
        icon.addFile(file.filePath(), QSize(size, size));
    }
    return icon;
}

/// Kept for the whole run, so that its decoded sizes are shared by every paint.
const QIcon& kept(const QString& name) {
    static auto* const icons = std::make_unique<QHash<QString, QIcon>>().release();
    if (const auto known = icons->constFind(name); known != icons->cend())
        return *known;
    return *icons->insert(name, rasterised(name));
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
    return kept("logo");
}

QIcon trayIcon(TrayIconState state) {
    switch (state) {
    case TrayIconState::disconnected:
        return kept("tray_disconnected");
    case TrayIconState::connecting:
        return kept("tray_connecting");
    case TrayIconState::connected:
        return kept("tray_connected");
    }
    return {};
}

} // namespace zz::ui
