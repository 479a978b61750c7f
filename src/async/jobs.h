/// The queue of work that runs "in a later turn" on the UI thread. Every coroutine resumes from it, so completing a
/// task never runs its waiters inside the call that completes it. Only a loop nested in a job, as at the session's end,
/// runs them while that job is still on the stack, beneath them.
#pragma once

#include "base/error.h"

#include <functional>

namespace zz {

using Job = std::move_only_function<void()>;

/// Runs `job` on the UI thread after the jobs posted before it. May be called from any thread. A loop nested in a job
/// runs the jobs posted after that one, so that the loop's own work, which they are, gets done.
void post(Job job);

/// Runs the queue until it is empty, for code that has no event loop. Returns whether there was a job.
bool runPostedJobs();

/// Destroys the queued jobs unrun, and with them the coroutines that wait there. For the end of a test.
void dropPostedJobs();

/// Tells of an error that no caller is there to receive. `what` names the work that failed.
void reportUnhandledError(const QString& what, const ErrorPtr& error);

using UnhandledErrorHandler = std::function<void(const QString& what, const ErrorPtr& error)>;

/// Sets who is told, and returns who was. At first that is the console.
UnhandledErrorHandler setUnhandledErrorHandler(UnhandledErrorHandler handler);

/// Calls `callback` and reports what it throws: an exception must never reach Qt's event loop.
template <class F> void runReported(const char* what, F&& callback) {
    try {
        callback();
    } catch (const Cancelled&) {
    } catch (...) {
        reportUnhandledError(QString::fromUtf8(what), std::current_exception());
    }
}

} // namespace zz
