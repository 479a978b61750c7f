#include "core/theme/motion.h"

#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <cmath>
#include <utility>

namespace zz::ui {
namespace {

using std::chrono::steady_clock;

constexpr std::chrono::milliseconds frameInterval{16};
constexpr double restingPhase = 0.35;

bool enabled = true;

void requestFrame(QWidget& widget) {
    static QList<QPointer<QWidget>> waiting;
    if (waiting.isEmpty()) {
        QTimer::singleShot(frameInterval, [] {
            for (const auto& each : std::exchange(waiting, {})) {
                if (each && !each->window()->isMinimized())
                    each->update();
            }
        });
    }
    if (!waiting.contains(&widget))
        waiting.append(&widget);
}

} // namespace

void setMotionEnabled(bool value) {
    enabled = value;
}

bool motionEnabled() {
    return enabled;
}

double cyclePhase(QWidget& widget, std::chrono::milliseconds period) {
    if (!enabled)
        return restingPhase;
    requestFrame(widget);
    return std::chrono::duration<double>(steady_clock::now().time_since_epoch() % period) / period;
}

double Transition::toward(double target, QWidget& widget) {
    if (!started_ || !enabled)
        jumpTo(target);
    const auto now = steady_clock::now();
    if (target != to_) {
        from_ = value_;
        to_ = target;
        start_ = now;
    }
    const double progress = std::chrono::duration<double>(now - start_) / duration_;
    if (from_ == to_ || progress >= 1)
        return value_ = to_;
    requestFrame(widget);
    return value_ = std::lerp(from_, to_, 1 - std::pow(1 - progress, 3));
}

void Transition::jumpTo(double value) {
    from_ = to_ = value_ = value;
    started_ = true;
}

} // namespace zz::ui
