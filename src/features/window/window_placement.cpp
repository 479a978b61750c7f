#include "features/window/window_placement.h"

#include <QRectF>

#include <algorithm>
#include <vector>

namespace zz {
namespace {

qreal overlap(const QRectF& a, const QRectF& b) {
    const QRectF common = a & b;
    return common.isEmpty() ? 0 : common.width() * common.height();
}

qreal squaredDistance(const QRectF& a, const QRectF& b) {
    const qreal across = std::max({0.0, a.left() - b.right(), b.left() - a.right()});
    const qreal down = std::max({0.0, a.top() - b.bottom(), b.top() - a.bottom()});
    return across * across + down * down;
}

/// The screen whose area, as `areaOf` gives it, holds most of `frame`, or else the nearest; the first of equals.
template <typename AreaOf>
const ScreenArea& holderOf(const QRectF& frame, std::span<const ScreenArea> screens, AreaOf areaOf) {
    const auto most = std::ranges::max_element(screens, [&](const ScreenArea& a, const ScreenArea& b) {
        return overlap(areaOf(a), frame) < overlap(areaOf(b), frame);
    });
    if (overlap(areaOf(*most), frame) > 0)
        return *most;
    return *std::ranges::min_element(screens, [&](const ScreenArea& a, const ScreenArea& b) {
        return squaredDistance(areaOf(a), frame) < squaredDistance(areaOf(b), frame);
    });
}

/// A screen's free area in the system's pixels.
QRectF inPixels(const ScreenArea& screen) {
    return {QPointF(screen.area.topLeft()), QSizeF(screen.area.size()) * screen.scale};
}

/// A place given in the device-independent pixels of `screen`, in the system's pixels: Qt measures it from that
/// screen's top left, which is where the system has it.
QRectF inPixels(const QRect& place, const ScreenArea& screen) {
    const QPointF corner = screen.area.topLeft();
    return {corner + (QPointF(place.topLeft()) - corner) * screen.scale, QSizeF(place.size()) * screen.scale};
}

QPoint fromPixels(const QPointF& point, const ScreenArea& screen) {
    const QPointF corner = screen.area.topLeft();
    return (corner + (point - corner) / screen.scale).toPoint();
}

/// The screen in whose device-independent pixels Qt gives the window's place, the one that the system has it on: that
/// which holds its centre, or else most of it.
const ScreenArea& ownerOf(const QRect& frame, std::span<const ScreenArea> screens) {
    const auto holding = std::ranges::find_if(
        screens, [centre = frame.center()](const ScreenArea& screen) { return screen.area.contains(centre); });
    if (holding != screens.end())
        return *holding;
    return holderOf(frame, screens, [](const ScreenArea& screen) { return QRectF(screen.area); });
}

/// Whether the areas together cover all of `rect`: what the first leaves out, the others must cover.
bool coveredBy(const QRectF& rect, std::span<const QRectF> areas) {
    if (rect.isEmpty())
        return true;
    if (areas.empty())
        return false;
    const std::span<const QRectF> others = areas.subspan(1);
    const QRectF common = rect & areas.front();
    if (common.isEmpty())
        return coveredBy(rect, others);
    // Above and below the common part across the whole width, and beside it.
    const QRectF pieces[] = {
        QRectF(rect.topLeft(), QPointF(rect.right(), common.top())),
        QRectF(QPointF(rect.left(), common.bottom()), rect.bottomRight()),
        QRectF(QPointF(rect.left(), common.top()), common.bottomLeft()),
        QRectF(common.topRight(), QPointF(rect.right(), common.bottom())),
    };
    return std::ranges::all_of(pieces, [&](const QRectF& piece) { return coveredBy(piece, others); });
}

/// Pushes `frame` into `area`; one that cannot fit keeps to its top left, so that the title bar stays in reach.
QRect shiftedInto(QRect frame, const QRect& area) {
    frame.moveLeft(std::max(area.left(), std::min(frame.left(), area.right() + 1 - frame.width())));
    frame.moveTop(std::max(area.top(), std::min(frame.top(), area.bottom() + 1 - frame.height())));
    return frame;
}

/// The smallest window yields to a screen that is smaller still: there the pages scroll in what is left.
QSize frameSizeIn(QSize wanted, const QRect& area, QMargins frame, QSize minimum) {
    return wanted.expandedTo(minimum).grownBy(frame).boundedTo(area.size());
}

WindowPlacement placedAt(const QRect& placed, const QRect& area, QMargins frame, QSize minimum, QSize wanted) {
    const QRect geometry = placed.marginsRemoved(frame);
    const bool shrunk = geometry.width() < wanted.width() || geometry.height() < wanted.height();
    // A window left smaller where the user put it down keeps that size until it is put down elsewhere.
    return {geometry, minimum.boundedTo(area.size().shrunkBy(frame)).boundedTo(geometry.size()),
            shrunk ? std::optional(wanted) : std::nullopt};
}

} // namespace

WindowPlacement placeWindow(std::span<const ScreenArea> screens, QMargins frame, QSize wanted, QSize minimum,
                            std::optional<QRect> previous, std::optional<QSize> shrunkFrom) {
    if (screens.empty())
        return {previous.value_or(QRect({0, 0}, wanted.expandedTo(minimum))), minimum, shrunkFrom};
    if (previous) {
        const QRect was = previous->marginsAdded(frame);
        const ScreenArea& own = ownerOf(was, screens);
        // In the system's pixels the screens touch where they touch on the desk; in Qt's, a screen at more than 100 %
        // ends short of the next.
        std::vector<QRectF> pixels;
        for (const ScreenArea& screen : screens)
            pixels.push_back(inPixels(screen));
        const auto within = [&](const QRect& place) { return coveredBy(inPixels(place, own), pixels); };
        const ScreenArea& home =
            holderOf(inPixels(was, own), screens, [](const ScreenArea& screen) { return inPixels(screen); });
        const QRect& area = home.area;
        // What the window had before a screen made it smaller, unless the user has made it larger since.
        const QSize goal = previous->size().expandedTo(shrunkFrom.value_or(QSize())).expandedTo(minimum);
        const QRect resized(was.topLeft(), frameSizeIn(goal, area, frame, minimum));
        const bool shrinks = resized.width() < was.width() || resized.height() < was.height();
        // Across two screens too, as long as no part of it lies outside them and none of its screen had to take
        // some of it away; the title bar lies on them with the rest of the frame.
        if (!shrinks && within(resized))
            return placedAt(resized, area, frame, minimum, goal);
        // Where it would stick out once grown back, it stays as the user put it down, and grows once put down where
        // there is room.
        if (!shrinks && within(was))
            return placedAt(was, area, frame, minimum, goal);
        // Onto its screen from where it was on the desk.
        const QRect moved(fromPixels(inPixels(was, own).topLeft(), home), resized.size());
        return placedAt(shiftedInto(moved, area), area, frame, minimum, goal);
    }
    const QRect& area = screens.front().area;
    QRect placed({0, 0}, frameSizeIn(wanted, area, frame, minimum));
    placed.moveCenter(area.center());
    return placedAt(shiftedInto(placed, area), area, frame, minimum, wanted.expandedTo(minimum));
}

} // namespace zz
