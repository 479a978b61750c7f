#include "bench/bench.h"

#include <QStringList>

#include <cmath>
#include <cstdio>
#include <limits>

namespace zz::bench {
namespace {

constexpr double nsPerMs = 1e6;

bool missed = false;

/// What a row shows where it has no reference.
constexpr QChar none(0x2014);
constexpr QChar times(0x00d7);

QString figure(double value, const QString& unit) {
    // Small figures such as a share of a core keep their first digits.
    return QString::number(value, 'f', std::abs(value) < 1 ? 3 : 2) + u' ' + unit;
}

void printRow(const QString& name, const QString& value, const QString& reference, const QString& ratio,
              const QString& bar, bool met) {
    missed |= !met;
    const QStringList fields{name, value, reference, ratio, bar, met ? "ok" : "MISSED"};
    std::printf("%s\n", qUtf8Printable(fields.join(u'\t')));
    std::fflush(stdout);
}

} // namespace

double bestOf(int rounds, const std::function<void()>& work) {
    qint64 best = std::numeric_limits<qint64>::max();
    for (int round = 0; round < rounds; ++round) {
        QElapsedTimer timer;
        timer.start();
        work();
        best = std::min(best, timer.nsecsElapsed());
    }
    return double(best) / nsPerMs;
}

std::pair<double, double> bestOfEach(int rounds, const std::function<void()>& first,
                                     const std::function<void()>& second) {
    double bestFirst = std::numeric_limits<double>::max();
    double bestSecond = std::numeric_limits<double>::max();
    for (int round = 0; round < rounds; ++round) {
        bestFirst = std::min(bestFirst, bestOf(1, first));
        bestSecond = std::min(bestSecond, bestOf(1, second));
    }
    return {bestFirst, bestSecond};
}

void reportRatio(const QString& name, double value, double reference, const QString& unit, double bar) {
    // A reference of nothing gives no ratio to meet the bar with.
    const double ratio = value / reference;
    printRow(name, figure(value, unit), figure(reference, unit), QString::number(ratio, 'f', 2) + times,
             QString::number(bar) + times, reference > 0 && ratio <= bar);
}

void reportLimit(const QString& name, double value, const QString& unit, double limit) {
    printRow(name, figure(value, unit), none, none, QString::number(limit) + u' ' + unit, value <= limit);
}

int exitCode() {
    return missed ? 1 : 0;
}

StallMeter::StallMeter() {
    heartbeat_.setTimerType(Qt::PreciseTimer);
    QObject::connect(&heartbeat_, &QTimer::timeout, [this] { beat(); });
    heartbeat_.start(1);
    sinceBeat_.start();
}

double StallMeter::longestMs() {
    beat();
    return double(longestNs_) / nsPerMs;
}

void StallMeter::beat() {
    longestNs_ = std::max(longestNs_, sinceBeat_.nsecsElapsed());
    sinceBeat_.start();
}

} // namespace zz::bench
