#include "platform/session_end.h"

#include "async/jobs.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <QWindow>

#include <gtest/gtest.h>

#include <windows.h>

namespace zz::platform {
namespace {

using namespace std::chrono_literals;

constexpr auto limit = 300ms;
constexpr auto quitStep = 50ms;
// A timer may come due a little before the clock says so.
constexpr auto slack = 20ms;

// As in the app, whose event loop Qt's own answer to the message would leave, ending the wait early.
void inTheApplicationsLoop(const std::function<void()>& body) {
    QTimer::singleShot(0, [&] {
        body();
        QCoreApplication::exit();
    });
    QCoreApplication::exec();
}

// Wine sends the message to each top-level window at once, so the others' copies arrive while the first one waits.
TEST(SessionEnd, HoldsTheEndUpWhileTheQuitRunsAndAnswersTheOtherWindowsAtOnce) {
    QWindow first;
    QWindow second;
    const auto handle = [](QWindow& window) { return reinterpret_cast<HWND>(window.winId()); };
    int quits = 0;
    bool stepRan = false;
    qint64 otherAnswerTook = -1;
    quitAtSessionEnd(
        [&] {
            ++quits;
            QTimer::singleShot(quitStep, [&] {
                stepRan = true;
                QElapsedTimer answer;
                answer.start();
                SendMessageW(handle(second), WM_ENDSESSION, TRUE, 0);
                otherAnswerTook = answer.elapsed();
            });
        },
        limit);

    // Another program called the end off.
    SendMessageW(handle(first), WM_ENDSESSION, FALSE, 0);
    EXPECT_EQ(quits, 0);

    QElapsedTimer held;
    held.start();
    inTheApplicationsLoop([&] { SendMessageW(handle(first), WM_ENDSESSION, TRUE, ENDSESSION_LOGOFF); });
    // Held for the limit, as this quit does not end the process, and not much longer.
    EXPECT_GE(held.elapsed(), (limit - slack) / 1ms);
    EXPECT_LT(held.elapsed(), (limit + 1s) / 1ms);
    EXPECT_EQ(quits, 1);
    EXPECT_TRUE(stepRan);
    EXPECT_LT(otherAnswerTook, limit / 1ms);
    EXPECT_GE(otherAnswerTook, 0);

    // The quit has had its time; a late copy neither quits again nor waits.
    held.restart();
    SendMessageW(handle(second), WM_ENDSESSION, TRUE, 0);
    EXPECT_LT(held.elapsed(), limit / 1ms);
    EXPECT_EQ(quits, 1);
}

// A job that waits in a call to another thread or process, as the tray's calls do, lets the message in, and the quit's
// steps are jobs themselves.
TEST(SessionEnd, TheQuitsStepsRunAlsoWhereTheEndArrivesInsideAJob) {
    QWindow window;
    QElapsedTimer held;
    qint64 stepRanAfter = -1;
    quitAtSessionEnd([&] { post([&] { stepRanAfter = held.elapsed(); }); }, limit);

    post([&] {
        held.start();
        SendMessageW(reinterpret_cast<HWND>(window.winId()), WM_ENDSESSION, TRUE, ENDSESSION_LOGOFF);
        QCoreApplication::exit();
    });
    QCoreApplication::exec();
    EXPECT_GE(stepRanAfter, 0);
    EXPECT_LT(stepRanAfter, limit / 1ms);
}

} // namespace
} // namespace zz::platform
