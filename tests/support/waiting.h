/// How a test lets asynchronous work run.
#pragma once

#include "async/task.h"

#include <source_location>

namespace zz::test {

/// Runs posted jobs and pending events until none is left. Waits for neither sockets nor workers.
void settle();

/// `settle`, also waiting for the background workers (file writes, for example) and what follows from them.
void settleBackground();

/// Runs the event loop until `condition` holds. Throws, and so fails the test, if it never does.
void waitUntil(const std::function<bool()>& condition, std::source_location where = std::source_location::current());

/// Runs the event loop until the task is done. Gives its value or throws its error.
template <class T> T await(Task<T> task, std::source_location where = std::source_location::current()) {
    waitUntil([&] { return task.isDone(); }, where);
    return task.result();
}

} // namespace zz::test
