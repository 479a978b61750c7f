/// The one source of timers and of "now". Code takes a `Clock&` (or reads `clockProvider`), so tests can move time.
#pragma once

#include "async/guard.h"
#include "async/subscription.h"

#include <QDateTime>

#include <chrono>

namespace zz {

using namespace std::chrono_literals;

using Duration = std::chrono::microseconds;
using WallTime = std::chrono::sys_time<Duration>;

/// A running timer. Destroying or overwriting it stops it, also from inside its own callback.
class [[nodiscard]] Timer {
public:
    Timer() = default;

    void cancel() { *this = Timer(); }
    /// False once cancelled, and for a one-shot timer from the moment it fires.
    bool isActive() const { return bool(state_) && state_->pending; }

private:
    friend class Clock;
    struct State {
        Subscription pending;
    };
    std::shared_ptr<State> state_;
};

class Clock : public Guarded {
public:
    virtual ~Clock() = default;

    /// The calendar's time, which the user can set back.
    virtual WallTime wallTime() const = 0;
    /// Time since some fixed moment. It never goes back: use it for durations.
    virtual Duration elapsed() const = 0;
    /// `wallTime` in the local zone.
    QDateTime now() const;

    Timer after(Duration delay, Job callback);
    Timer every(Duration interval, std::function<void()> callback);

protected:
    /// Calls `job` once, never from inside this call, unless the subscription ends first.
    virtual Subscription schedule(Duration delay, Job job) = 0;

private:
    void repeat(const std::shared_ptr<Timer::State>& state, Duration interval, std::function<void()> callback);
};

Clock& systemClock();

} // namespace zz
