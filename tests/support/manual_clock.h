/// Time and chance that move only when a test says so.
#pragma once

#include "async/clock.h"
#include "base/random.h"

#include <map>

namespace zz::test {

class ManualClock final : public Clock {
public:
    WallTime wallTime() const override { return origin_ + elapsed_; }
    Duration elapsed() const override { return elapsed_; }

    /// Fires the timers that fall due, in order, and settles before and after each.
    void advance(Duration duration);
    /// Sets the calendar, as a user would: no timer notices.
    void setWallTime(WallTime time) { origin_ = time - elapsed_; }

    std::size_t pendingTimers() const { return timers_->size(); }
    /// How long until the next timer fires.
    std::optional<Duration> nextTimer() const;

protected:
    Subscription schedule(Duration delay, Job job) override;

private:
    using Key = std::pair<Duration, quint64>;

    WallTime origin_ = std::chrono::sys_days(std::chrono::year(2026) / 1 / 15) + 12h;
    Duration elapsed_{};
    quint64 scheduled_ = 0;
    std::shared_ptr<std::map<Key, Job>> timers_ = std::make_shared<std::map<Key, Job>>();
};

/// Always gives `value`; the middle means "no jitter".
struct FixedRandom final : Random {
    double nextReal() override { return value; }
    double value = 0.5;
};

} // namespace zz::test
