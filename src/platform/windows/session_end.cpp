#include "platform/session_end.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include <optional>
#include <utility>

#include <windows.h>

namespace zz::platform {
namespace {

/// Takes WM_ENDSESSION from Qt, whose own answer leaves the event loop and closes the windows, and so ends the process
/// in the middle of whatever the quit has begun.
class SessionEndFilter final : public QAbstractNativeEventFilter {
public:
    SessionEndFilter(std::function<void()> quit, std::chrono::milliseconds limit)
        : quit_(std::move(quit)), limit_(limit) {}

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override {
        const auto* msg = static_cast<const MSG*>(message);
        // A false wParam says that another program has called the end off.
        if (eventType != "windows_generic_MSG" || msg->message != WM_ENDSESSION || msg->wParam == FALSE)
            return false;
        // Every other top-level window of the app gets the message too, and answers at once, also while the first one
        // waits. Should the system leave the process alive after the last answer, the quit goes on to its end.
        if (!std::exchange(begun_, true)) {
            quit_();
            waitForQuit();
        }
        *result = 0;
        return true;
    }

private:
    // The system may end the process as soon as every window has answered WM_ENDSESSION, and the quit's steps are the
    // UI thread's own work: a task that awaits the core's stop, the tray and the window taken down, the preferences
    // flushed. So the answer waits in an event loop of its own, which runs them until the quit ends the process or the
    // limit has passed, before the system shows its screen of programs that hold the end up. The message may arrive in
    // the middle of a job, one that waits in a call to another thread or process, as the tray's calls do; the queue of
    // jobs runs the later ones in this loop all the same. Each of the quit's steps does its work in a job apart from
    // the quit, which waits for it, so a step that this loop holds up fails at its time and the quit goes on past it.
    // No other place in the app runs a loop inside another; input is left out of it, as the window is going.
    void waitForQuit() const {
        QEventLoop loop;
        QTimer::singleShot(limit_, &loop, &QEventLoop::quit);
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    }

    std::function<void()> quit_;
    std::chrono::milliseconds limit_;
    bool begun_ = false;
};

} // namespace

void quitAtSessionEnd(std::function<void()> quit, std::chrono::milliseconds limit) {
    static std::optional<SessionEndFilter> filter;
    filter.emplace(std::move(quit), limit);
    QCoreApplication::instance()->installNativeEventFilter(&*filter);
}

} // namespace zz::platform
