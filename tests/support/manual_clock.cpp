#include "support/manual_clock.h"

#include "support/waiting.h"

namespace zz::test {

void ManualClock::advance(Duration duration) {
    const Duration end = elapsed_ + duration;
    for (settle(); !timers_->empty() && timers_->begin()->first.first <= end; settle()) {
        auto due = timers_->extract(timers_->begin());
        elapsed_ = due.key().first;
        runReported("timer", due.mapped());
    }
    elapsed_ = end;
}

std::optional<Duration> ManualClock::nextTimer() const {
    if (timers_->empty())
        return std::nullopt;
    return timers_->begin()->first.first - elapsed_;
}

Subscription ManualClock::schedule(Duration delay, Job job) {
    const Key key(elapsed_ + std::max(delay, Duration::zero()), ++scheduled_);
    timers_->emplace(key, std::move(job));
    return Subscription([weak = std::weak_ptr(timers_), key] {
        // Extracted first: destroying the job may cancel other timers.
        if (const auto timers = weak.lock())
            const auto cancelled = timers->extract(key);
    });
}

} // namespace zz::test
