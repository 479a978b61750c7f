#pragma once
/// Animation that is driven by painting: a widget that paints something still in motion asks for one more frame.
/// A hidden widget is not painted, so it stops by itself, and nothing runs while nothing changes.

#include <chrono>

class QWidget;

namespace zz::ui {

inline constexpr std::chrono::milliseconds quickMotion{150};
inline constexpr std::chrono::milliseconds normalMotion{200};
inline constexpr std::chrono::milliseconds slowMotion{300};

/// With motion off, transitions jump to their end and cycles stand still.
void setMotionEnabled(bool enabled);
bool motionEnabled();

/// Call while painting: where an endless cycle of length `period` stands, from 0 to 1.
double cyclePhase(QWidget& widget, std::chrono::milliseconds period);

/// A number that eases towards its target.
class Transition {
public:
    explicit Transition(std::chrono::milliseconds duration = quickMotion) : duration_(duration) {}

    /// Call while painting: the value for this frame. The first call starts at `target`, unless `jumpTo` came before.
    double toward(double target, QWidget& widget);
    void jumpTo(double value);

private:
    std::chrono::milliseconds duration_;
    std::chrono::steady_clock::time_point start_;
    double from_ = 0;
    double to_ = 0;
    double value_ = 0;
    bool started_ = false;
};

} // namespace zz::ui
