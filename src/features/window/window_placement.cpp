#include "features/window/window_placement.h"

#include <algorithm>

namespace zz {
namespace {

qint64 overlap(const QRect& a, const QRect& b) {
    const QRect common = a & b;
    return common.isEmpty() ? 0 : qint64(common.width()) * common.height();
}

qint64 squaredDistance(const QRect& a, const QRect& b) {
    const qint64 across = std::max({0, a.left() - b.right(), b.left() - a.right()});
    const qint64 down = std::max({0, a.top() - b.bottom(), b.top() - a.bottom()});
    return across * across + down * down;
}

/// The area that holds most of `frame`, or else the nearest; the first of equals.
const QRect& homeOf(const QRect& frame, std::span<const QRect> areas) {
    const auto most = std::ranges::max_element(
        areas, [&](const QRect& a, const QRect& b) { return overlap(a, frame) < overlap(b, frame); });
    if (overlap(*most, frame) > 0)
        return *most;
    return *std::ranges::min_element(
        areas, [&](const QRect& a, const QRect& b) { return squaredDistance(a, frame) < squaredDistance(b, frame); });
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

WindowPlacement placedIn(const QRect& area, QRect placed, QMargins frame, QSize minimum) {
    return {shiftedInto(placed, area).marginsRemoved(frame), minimum.boundedTo(area.size().shrunkBy(frame))};
}

} // namespace

WindowPlacement placeWindow(std::span<const QRect> areas, QMargins frame, QSize wanted, QSize minimum,
                            std::optional<QRect> previous) {
    if (areas.empty())
        return {previous.value_or(QRect({0, 0}, wanted.expandedTo(minimum))), minimum};
    if (previous) {
        // One that fits stays as it is; one that yielded to a smaller screen grows back where there is room.
        const QRect was = previous->marginsAdded(frame);
        const QRect& area = homeOf(was, areas);
        return placedIn(area, {was.topLeft(), frameSizeIn(was.size().shrunkBy(frame), area, frame, minimum)}, frame,
                        minimum);
    }
    const QRect& area = areas.front();
    QRect placed({0, 0}, frameSizeIn(wanted, area, frame, minimum));
    placed.moveCenter(area.center());
    return placedIn(area, placed, frame, minimum);
}

} // namespace zz
