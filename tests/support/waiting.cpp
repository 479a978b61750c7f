#include "support/waiting.h"

#include "async/background.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTimer>

namespace zz::test {
namespace {

using namespace std::chrono_literals;

/// Only a failing test waits this long.
constexpr auto patience = 30s;
/// A condition can come true without an event, in another thread or process.
constexpr auto recheckInterval = 2ms;

} // namespace

void settle() {
    do {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    } while (runPostedJobs());
}

void settleBackground() {
    waitUntil([] { return !hasBackgroundWork() && !runPostedJobs(); });
}

void waitUntil(const std::function<bool()>& condition, std::source_location where) {
    const QDeadlineTimer deadline(patience);
    QTimer wakeUp;
    wakeUp.start(recheckInterval);
    for (settle(); !condition(); settle()) {
        if (deadline.hasExpired())
            throw Error(QStringLiteral("%1:%2: waited in vain").arg(where.file_name()).arg(where.line()));
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
}

} // namespace zz::test
