#include "core/theme/icons.h"

#include <QApplication>
#include <QDir>
#include <QHash>
#include <QIconEngine>
#include <QImageReader>
#include <QPainter>
#include <QPainterPath>
#include <QRawFont>
#include <QResource>
#include <QStyle>
#include <QStyleOption>

#include <algorithm>
#include <map>
#include <memory>
#include <ranges>
#include <tuple>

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

/// The pictures of one icon, square, a file per size. Each size is decoded when it is first drawn and kept: Qt's own
/// engine decodes every file as it is added, which would hold the first frame up for sizes that only the window
/// system asks for later.
class RasterisedEngine : public QIconEngine {
public:
    explicit RasterisedEngine(std::map<int, QString> files) : files_(std::move(files)) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
        const qreal ratio = painter->device() ? painter->device()->devicePixelRatio() : qApp->devicePixelRatio();
        painter->drawPixmap(rect, pixmap(rect.size() * ratio, mode, state));
    }

    /// Within `size`, never beyond the largest picture. Every mode and state draws the one set of pictures.
    QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override {
        if (files_.empty())
            return {};
        const int side = bestFit(size)->first;
        const QSize best(side, side);
        return best.width() <= size.width() && best.height() <= size.height() ? best
                                                                              : best.scaled(size, Qt::KeepAspectRatio);
    }

    /// The smallest picture that covers `size`, or else the largest, scaled down to fit.
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        if (files_.empty() || size.isEmpty())
            return {};
        const QSize wanted = actualSize(size, mode, state);
        const auto source = bestFit(size);
        QPixmap& normal = scaled_[{source->first, wanted.width(), wanted.height()}];
        if (normal.isNull()) {
            const QPixmap& picture = decoded(source);
            normal = picture.size() == wanted ? picture
                                              : picture.scaled(wanted, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        }
        if (mode == QIcon::Normal)
            return normal;
        QStyleOption option;
        option.palette = QGuiApplication::palette();
        return QApplication::style()->generatedIconPixmap(mode, normal, &option);
    }

    /// Only the pictures themselves, in the normal look.
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override {
        QList<QSize> sizes;
        if (mode == QIcon::Normal && state == QIcon::Off) {
            for (const int side : files_ | std::views::keys)
                sizes.append({side, side});
        }
        return sizes;
    }

    bool isNull() override { return files_.empty(); }
    QString key() const override { return "RasterisedEngine"; }
    QIconEngine* clone() const override { return new RasterisedEngine(*this); }

private:
    using Files = std::map<int, QString>;

    /// By area, as Qt's own engine chooses.
    Files::const_iterator bestFit(const QSize& size) const {
        const qint64 area = qint64(size.width()) * size.height();
        const auto covering =
            std::ranges::find_if(files_, [area](const auto& file) { return qint64(file.first) * file.first >= area; });
        return covering != files_.end() ? covering : std::prev(files_.end());
    }

    /// By name rather than by content, so that no image plugin is loaded to learn the format.
    const QPixmap& decoded(Files::const_iterator file) {
        QPixmap& picture = decoded_[file->first];
        if (picture.isNull()) {
            QImageReader reader(file->second, "png");
            reader.setAutoDetectImageFormat(false);
            picture = QPixmap::fromImage(reader.read());
        }
        return picture;
    }

    Files files_;
    std::map<int, QPixmap> decoded_;
    /// By the picture and the size drawn.
    std::map<std::tuple<int, int, int>, QPixmap> scaled_;
};

/// The file name gives the size, so none is read to learn it. Picked by hand: a name filter would build a regular
/// expression in the first frame.
QIcon rasterised(const QString& name) {
    std::map<int, QString> files;
    const QString prefix = name + '-';
    for (const QString& file : QDir(":/kit").entryList(QDir::Files)) {
        if (file.startsWith(prefix) && file.endsWith(".png"))
            files[QStringView(file).sliced(prefix.size()).chopped(4).toInt()] = ":/kit/" + file;
    }
    return files.empty() ? QIcon() : QIcon(new RasterisedEngine(std::move(files)));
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
