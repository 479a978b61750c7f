#include "platform/window_move.h"

#include <QWindow>

#include <gtest/gtest.h>

#include <vector>

#include <windows.h>

namespace zz::platform {
namespace {

HWND handleOf(QWindow& window) {
    return reinterpret_cast<HWND>(window.winId());
}

// As the system's move loop sends them around a drag by the title bar, or a resize by the frame.
TEST(WindowMove, TellsWhenTheUserTakesHoldOfTheWindowAndLetsGoOfIt) {
    QWindow watched;
    QWindow other;
    std::vector<bool> told;
    {
        const auto watch = watchWindowMove(watched.winId(), [&](bool moving) { told.push_back(moving); });
        SendMessageW(handleOf(other), WM_ENTERSIZEMOVE, 0, 0);
        EXPECT_TRUE(told.empty()) << "another window's move";
        SendMessageW(handleOf(watched), WM_ENTERSIZEMOVE, 0, 0);
        EXPECT_EQ(told, std::vector<bool>{true});
        SendMessageW(handleOf(watched), WM_MOVE, 0, MAKELPARAM(40, 40));
        SendMessageW(handleOf(watched), WM_EXITSIZEMOVE, 0, 0);
        EXPECT_EQ(told, (std::vector<bool>{true, false}));
    }
    SendMessageW(handleOf(watched), WM_ENTERSIZEMOVE, 0, 0);
    EXPECT_EQ(told.size(), 2U) << "after the watch has gone";
}

} // namespace
} // namespace zz::platform
