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

/// Whether the areas together cover all of `rect`: what the first leaves out, the others must cover.
bool coveredBy(const QRect& rect, std::span<const QRect> areas) {
    if (rect.isEmpty())
        return true;
    if (areas.empty())
        return false;
    const QRect& area = areas.front();
    const std::span<const QRect> others = areas.subspan(1);
    const QRect common = rect & area;
    if (common.isEmpty())
        return coveredBy(rect, others);
    // Above and below the common part across the whole width, and beside it.
    const QRect pieces[] = {
        QRect(QPoint(rect.left(), rect.top()), QPoint(rect.right(), common.top() - 1)),
        QRect(QPoint(rect.left(), common.bottom() + 1), QPoint(rect.right(), rect.bottom())),
        QRect(QPoint(rect.left(), common.top()), QPoint(common.left() - 1, common.bottom())),
        QRect(QPoint(common.right() + 1, common.top()), QPoint(rect.right(), common.bottom())),
    };
    return std::ranges::all_of(pieces, [&](const QRect& piece) { return coveredBy(piece, others); });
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
    return {geometry, minimum.boundedTo(area.size().shrunkBy(frame)), shrunk ? std::optional(wanted) : std::nullopt};
}

} // namespace

WindowPlacement placeWindow(std::span<const QRect> areas, QMargins frame, QSize wanted, QSize minimum,
                            std::optional<QRect> previous, std::optional<QSize> shrunkFrom) {
    if (areas.empty())
        return {previous.value_or(QRect({0, 0}, wanted.expandedTo(minimum))), minimum, shrunkFrom};
    if (previous) {
        const QRect was = previous->marginsAdded(frame);
        const QRect& area = homeOf(was, areas);
        // What the window had before a screen made it smaller, unless the user has made it larger since.
        const QSize goal = previous->size().expandedTo(shrunkFrom.value_or(QSize())).expandedTo(minimum);
        const QRect resized(was.topLeft(), frameSizeIn(goal, area, frame, minimum));
        const bool shrinks = resized.width() < was.width() || resized.height() < was.height();
        // Across two screens too, as long as no part of it lies outside them and none of its screen had to take
        // some of it away; the title bar lies on them with the rest of the frame.
        const QRect placed = !shrinks && coveredBy(resized, areas) ? resized : shiftedInto(resized, area);
        return placedAt(placed, area, frame, minimum, goal);
    }
    const QRect& area = areas.front();
    QRect placed({0, 0}, frameSizeIn(wanted, area, frame, minimum));
    placed.moveCenter(area.center());
    return placedAt(shiftedInto(placed, area), area, frame, minimum, wanted.expandedTo(minimum));
}

} // namespace zz
