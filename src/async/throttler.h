/// Drops the calls that follow an accepted one too closely.
#pragma once

#include "async/clock.h"

#include <optional>

namespace zz {

class Throttler {
public:
    Throttler(Clock& clock, Duration interval) : clock_(clock), interval_(interval) {}

    /// Runs `action` unless the last accepted one returned at most the interval ago by the calendar's time, so also
    /// not after that was set back. An action that throws does not count.
    void call(const std::function<void()>& action) {
        if (lastAccepted_ && clock_.wallTime() - *lastAccepted_ <= interval_)
            return;
        action();
        lastAccepted_ = clock_.wallTime();
    }

private:
    Clock& clock_;
    Duration interval_;
    std::optional<WallTime> lastAccepted_;
};

} // namespace zz
