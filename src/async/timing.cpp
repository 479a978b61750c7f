#include "async/timing.h"

namespace zz {

TimeoutException::TimeoutException(Duration limit)
    : Error(QStringLiteral("TimeoutException: no result after %1 ms").arg(limit / 1ms)) {}

Task<> delay(Clock& clock, Duration duration, CancelToken cancel) {
    // The timer's job alone holds the completer: stopping the timer abandons the task, which fails it as cancelled.
    const Completer<> fired;
    const auto timer = std::make_shared<Timer>(clock.after(duration, [fired] { fired.complete(); }));
    fired.task().whenDone([timer, stop = cancel.onCancel([timer] { timer->cancel(); })](const Task<>&) {});
    return fired.task();
}

} // namespace zz
