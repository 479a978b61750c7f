#include "features/window/window_placement.h"
#include "support/printers.h"

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

namespace zz {
inline void PrintTo(const WindowPlacement& placement, std::ostream* out) {
    ::PrintTo(placement.geometry, out);
    *out << ", at least " << placement.minimum.width() << 'x' << placement.minimum.height();
    if (placement.shrunkFrom)
        *out << ", shrunk from " << placement.shrunkFrom->width() << 'x' << placement.shrunkFrom->height();
}
} // namespace zz

namespace zz {
namespace {

// A laptop of 1920 x 1080 at 150 %, with its taskbar below, and a monitor at 100 % to its right, 200 px higher. Qt
// keeps each screen's top left where the system has it and divides only its size by its scale, so in its pixels the
// laptop ends at 1280 and the monitor begins at 1920; a window across them has a part in between.
const ScreenArea laptop({0, 0, 1280, 688}, 1.5);
const ScreenArea monitor({1920, -200, 1920, 1040}, 1);
// The same monitor, level with the laptop.
const ScreenArea level({1920, 0, 1920, 1040}, 1);
// A low screen, 1280 x 800 at 150 %, to the right of a monitor at 100 % that is the primary screen.
const QRect low(0, 0, 853, 493);
const QRect desk(0, 0, 1920, 1040);
const QRect lowBeside = low.translated(1920, 0);
const QMargins frame(8, 31, 8, 8);
constexpr QSize wanted(868, 668);
constexpr QSize minimum(368, 568);

struct Case {
    const char* what;
    std::vector<ScreenArea> areas;
    std::optional<QRect> previous;
    QRect placed;
    /// Where the screen is lower or narrower than the smallest window with its frame, what is left of it.
    QSize least = minimum;
    /// Where the window had to shrink, the size to grow back to.
    std::optional<QSize> shrunkFrom = {};
};

TEST(WindowPlacement, CentresOnTheFreeAreaAndBringsBackWhatFitsNoScreen) {
    const Case cases[] = {
        {"first start at 100 %", {QRect(0, 0, 1920, 1040)}, {}, {526, 197, 868, 668}},
        {"first start at 150 %: as high as the free area, the frame included",
         {laptop},
         {},
         {206, 31, 868, 649},
         minimum,
         wanted},
        {"first start on a primary screen away from the origin", {monitor, laptop}, {}, {2446, -3, 868, 668}},
        // Small screens, each with a taskbar of 40 px.
        {"first start on 1280 x 800 at 150 %: the smallest window yields to the screen",
         {QRect(0, 0, 853, 493)},
         {},
         {8, 31, 837, 454},
         {368, 454},
         wanted},
        {"first start on 1366 x 768 at 125 %", {QRect(0, 0, 1093, 574)}, {}, {113, 31, 868, 535}, {368, 535}, wanted},
        {"first start on 1024 x 768 at 100 %", {QRect(0, 0, 1024, 728)}, {}, {78, 41, 868, 668}},
        {"back from a larger screen onto 1280 x 800 at 150 %",
         {QRect(0, 0, 853, 493)},
         QRect(300, 200, 868, 668),
         {8, 31, 837, 454},
         {368, 454},
         wanted},
        {"a screen smaller than the smallest window",
         {QRect(0, 0, 320, 480)},
         {},
         {8, 31, 304, 441},
         {304, 441},
         wanted},
        // The window's screen changes while it is shown.
        {"dragged from the monitor mostly onto 1280 x 800 at 150 %",
         {desk, lowBeside},
         QRect(1700, 100, 868, 668),
         {1928, 31, 837, 454},
         {368, 454},
         wanted},
        // Placed at 206,57 on the low screen at 100 %. Windows keeps the window's size in device-independent pixels,
        // and its place in the screen's pixels.
        {"the low screen's scale goes from 100 to 150 %",
         {low},
         QRect(137, 38, 868, 668),
         {8, 31, 837, 454},
         {368, 454},
         wanted},
        {"a window that yielded to the low screen grows back on the monitor, where it stays",
         {desk, lowBeside},
         QRect(500, 700, 837, 454),
         {500, 433 + 31, 837, 568}},
        {"a window that fits the low screen keeps its size there",
         {desk, lowBeside},
         QRect(2100, 31, 600, 454),
         QRect(2100, 31, 600, 454),
         {368, 454},
         QSize(600, 568)},
        {"a place that is still on a screen stays",
         {laptop, monitor},
         QRect(2000, 100, 900, 700),
         QRect(2000, 100, 900, 700)},
        {"a window half off the screen's edge comes back",
         {laptop},
         QRect(900, 40, 868, 600),
         QRect(1280 - 8 - 868, 40, 868, 600)},
        {"under the taskbar", {laptop}, QRect(100, 300, 868, 600), QRect(100, 688 - 8 - 600, 868, 600)},
        {"on a monitor that was unplugged",
         {laptop},
         QRect(2000, 100, 900, 700),
         QRect(372, 31, 900, 649),
         minimum,
         QSize(900, 700)},
        // In the system's pixels, the laptop's free area ends at 1032 and the monitor's at 840, or at 1040 level with
        // it: each holds what lies on its screen. A place is in the pixels of the screen that holds most of the window.
        {"on the monitor and across onto the laptop, wholly on them, stays",
         {laptop, monitor},
         QRect(1700, 100, 868, 600),
         QRect(1700, 100, 868, 600)},
        {"on the laptop and across onto the monitor level with it, wholly on them, stays",
         {laptop, level},
         QRect(1000, 40, 868, 600),
         QRect(1000, 40, 868, 600)},
        {"the same with the monitor as the primary screen",
         {level, laptop},
         QRect(1000, 40, 868, 600),
         QRect(1000, 40, 868, 600)},
        {"across two screens and lower than one of them goes onto the one holding most of it",
         {laptop, monitor},
         QRect(1700, 300, 868, 600),
         QRect(1928, 232, 868, 600)},
        // Most of it lies on the monitor on the desk, though in Qt's pixels none of it does.
        {"from the laptop across onto the monitor, where it sticks out below, goes onto the monitor",
         {laptop, monitor},
         QRect(1000, 40, 868, 600),
         QRect(1928, 45, 868, 600)},
        {"across two screens and wider than the one holding most of it is fitted to that",
         {desk, desk.translated(1920, 0)},
         QRect(1000, 100, 2000, 600),
         QRect(1928, 100, 1904, 600),
         minimum,
         QSize(2000, 600)},
        {"no screen at all", {}, QRect(5, 5, 400, 600), QRect(5, 5, 400, 600)},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.what);
        EXPECT_EQ(placeWindow(each.areas, frame, wanted, minimum, each.previous),
                  (WindowPlacement{each.placed, each.least, each.shrunkFrom}));
    }
}

// A window that a screen made smaller has the size that it had before as soon as it is on a screen with room again,
// as far as there is room, wherever it is put down.
TEST(WindowPlacement, AWindowShrunkToFitGrowsBackToItsEarlierSizeWhereThereIsRoom) {
    const std::vector<ScreenArea> both = {desk, lowBeside};
    const QRect userSized(1700, 100, 1000, 700);
    const WindowPlacement onLow = placeWindow(both, frame, wanted, minimum, userSized);
    ASSERT_EQ(onLow, (WindowPlacement{{1928, 31, 837, 454}, {368, 454}, QSize(1000, 700)}));

    struct Case {
        const char* what;
        std::vector<ScreenArea> areas;
        QRect previous;
        WindowPlacement placed;
    };
    const Case cases[] = {
        {"dragged back wholly onto the monitor", both, QRect(300, 100, 837, 454), {{300, 100, 1000, 700}, minimum}},
        {"dragged back low on the monitor, where it would stick out below",
         both,
         QRect(300, 600, 837, 454),
         {{300, 1040 - 8 - 700, 1000, 700}, minimum}},
        {"onto a screen that is higher but still too low",
         {desk, QRect(1920, 0, 1093, 574)},
         QRect(1928, 31, 837, 454),
         {{1928, 31, 1000, 535}, {368, 535}, QSize(1000, 700)}},
        {"still on the low screen",
         both,
         QRect(2000, 31, 837, 454),
         {{1928, 31, 837, 454}, {368, 454}, QSize(1000, 700)}},
        {"put down across the monitor and the low screen, wholly on them, where it could not grow without sticking out",
         both,
         QRect(1500, 31, 837, 454),
         {{1500, 31, 837, 454}, {368, 454}, QSize(1000, 700)}},
        {"put down across them where it has room to grow",
         {desk, QRect(1920, 0, 1920, 1040)},
         QRect(1500, 31, 837, 454),
         {{1500, 31, 1000, 700}, minimum}},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.what);
        EXPECT_EQ(placeWindow(each.areas, frame, wanted, minimum, each.previous, onLow.shrunkFrom), each.placed);
    }
}

} // namespace
} // namespace zz
