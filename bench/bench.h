/// Measuring and reporting for the programs that scripts/bench runs. Each prints its rows of the one table that the
/// script lays out: a line per figure, its fields apart by tabs (figure, measured, reference, ratio, bar, verdict).
#pragma once

#include <QElapsedTimer>
#include <QString>
#include <QTimer>

#include <functional>

namespace zz::bench {

/// The milliseconds that one call of `work` takes: the best of `rounds`, since noise only ever adds.
double bestOf(int rounds, const std::function<void()>& work);
/// The best times of two pieces of work, their rounds taken in turns so that both meet the same load.
std::pair<double, double> bestOfEach(int rounds, const std::function<void()>& first,
                                     const std::function<void()>& second);

/// Prints a figure whose ratio to a reference from the same run must be at most `bar`.
void reportRatio(const QString& name, double value, double reference, const QString& unit, double bar);

/// Prints a figure that must be at most `limit`.
void reportLimit(const QString& name, double value, const QString& unit, double limit);

/// What `main` returns: not 0 when a bar was missed.
int exitCode();

/// The longest time for which the UI thread did not return to its event loop while this lived.
class StallMeter {
public:
    StallMeter();
    double longestMs();

private:
    void beat();

    QTimer heartbeat_;
    QElapsedTimer sinceBeat_;
    qint64 longestNs_ = 0;
};

} // namespace zz::bench
