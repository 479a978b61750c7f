/// Runs only the last callback of a burst, once the burst has been quiet for a while.
#pragma once

#include "async/clock.h"

namespace zz {

/// Destroying it drops the callback that waits.
class CallbackDebouncer {
public:
    CallbackDebouncer(Clock& clock, Duration delay) : clock_(clock), delay_(delay) {}

    void call(Job callback) { pending_ = clock_.after(delay_, std::move(callback)); }

private:
    Clock& clock_;
    Duration delay_;
    Timer pending_;
};

} // namespace zz
