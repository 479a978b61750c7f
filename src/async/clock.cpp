#include "async/clock.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTimer>

#include <algorithm>
#include <limits>

namespace zz {
namespace {

class SystemClock final : public Clock {
public:
    WallTime wallTime() const override { return std::chrono::floor<Duration>(std::chrono::system_clock::now()); }

    Duration elapsed() const override {
        return std::chrono::floor<Duration>(std::chrono::steady_clock::now().time_since_epoch());
    }

protected:
    Subscription schedule(Duration delay, Job job) override {
        const auto held = std::make_shared<Job>(std::move(job));
        const QPointer timer = new QTimer(QCoreApplication::instance());
        timer->setSingleShot(true);
        timer->setTimerType(Qt::PreciseTimer);
        QObject::connect(timer, &QTimer::timeout, [held] { runReported("timer", std::exchange(*held, nullptr)); });
        const qint64 milliseconds = std::chrono::ceil<std::chrono::milliseconds>(delay).count();
        timer->start(int(std::clamp<qint64>(milliseconds, 0, std::numeric_limits<int>::max())));
        return Subscription([timer, held] {
            *held = nullptr;
            if (timer) {
                timer->stop();
                timer->deleteLater();
            }
        });
    }
};

} // namespace

QDateTime Clock::now() const {
    const auto sinceEpoch = std::chrono::floor<std::chrono::milliseconds>(wallTime()).time_since_epoch();
    return QDateTime::fromMSecsSinceEpoch(sinceEpoch.count());
}

Timer Clock::after(Duration delay, Job callback) {
    Timer timer;
    timer.state_ = std::make_shared<Timer::State>();
    timer.state_->pending =
        schedule(delay, [state = std::weak_ptr(timer.state_), callback = std::move(callback)]() mutable {
            state.lock()->pending.cancel();
            callback();
        });
    return timer;
}

Timer Clock::every(Duration interval, std::function<void()> callback) {
    Timer timer;
    timer.state_ = std::make_shared<Timer::State>();
    repeat(timer.state_, interval, std::move(callback));
    return timer;
}

void Clock::repeat(const std::shared_ptr<Timer::State>& state, Duration interval, std::function<void()> callback) {
    state->pending = schedule(interval, [this, state = std::weak_ptr(state), interval, callback] {
        repeat(state.lock(), interval, callback);
        callback();
    });
}

Clock& systemClock() {
    static SystemClock clock;
    return clock;
}

} // namespace zz
