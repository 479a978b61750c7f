#include "async/jobs.h"

#include <QCoreApplication>
#include <QDeadlineTimer>

#include <deque>
#include <mutex>

namespace zz {
namespace {

using namespace std::chrono_literals;

/// A long chain of jobs gives way to input and painting this often.
constexpr auto timeSlice = 8ms;

struct Queue {
    std::mutex mutex;
    std::deque<Job> jobs;
    bool wakeUpPosted = false;
};

/// Never destroyed: a job's destructor posts further jobs, and workers may post while the process ends.
Queue& queue() {
    static auto* const instance = std::make_unique<Queue>().release();
    return *instance;
}

UnhandledErrorHandler& handler() {
    static UnhandledErrorHandler instance = [](const QString& what, const ErrorPtr& error) {
        qWarning("%s: %s", qUtf8Printable(what), qUtf8Printable(errorTypeName(error)));
    };
    return instance;
}

Job takeJob() {
    const std::lock_guard lock(queue().mutex);
    if (queue().jobs.empty())
        return {};
    Job job = std::move(queue().jobs.front());
    queue().jobs.pop_front();
    return job;
}

bool runNextJob() {
    Job job = takeJob();
    if (job)
        runReported("posted job", job);
    return bool(job);
}

void runSlice();

/// The caller holds the queue's mutex.
void wakeUp() {
    auto* application = QCoreApplication::instance();
    if (application && !std::exchange(queue().wakeUpPosted, true))
        QMetaObject::invokeMethod(application, &runSlice, Qt::QueuedConnection);
}

/// The wake-up that called it is spent as it begins, so that a job's posts call for another: a loop nested in a job, as
/// at the session's end, then runs the jobs after that one in a slice of its own, in order, while it waits. Each job
/// leaves the queue before it runs, so none runs twice; where no loop is nested, the further wake-up runs what this
/// slice has left, if anything.
void runSlice() {
    {
        const std::lock_guard lock(queue().mutex);
        queue().wakeUpPosted = false;
    }
    const QDeadlineTimer deadline(timeSlice);
    while (runNextJob() && !deadline.hasExpired()) {
    }
    const std::lock_guard lock(queue().mutex);
    if (!queue().jobs.empty())
        wakeUp();
}

} // namespace

void post(Job job) {
    const std::lock_guard lock(queue().mutex);
    queue().jobs.push_back(std::move(job));
    wakeUp();
}

bool runPostedJobs() {
    bool ran = false;
    while (runNextJob())
        ran = true;
    return ran;
}

void dropPostedJobs() {
    while (takeJob()) {
    }
}

void reportUnhandledError(const QString& what, const ErrorPtr& error) {
    handler()(what, error);
}

UnhandledErrorHandler setUnhandledErrorHandler(UnhandledErrorHandler next) {
    return std::exchange(handler(), std::move(next));
}

} // namespace zz
