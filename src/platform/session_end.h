/// The end of the user's session, by a log-off, a restart or a shutdown, which gives a running program a few seconds
/// to finish what it must before the system ends it.
#pragma once

#include <chrono>
#include <functional>

namespace zz::platform {

/// Once the session ends, calls `quit` on the UI thread, once, and holds the end up until `quit` has ended the process
/// or `limit` has passed; then the system ends the process, unless the quit gets there first. Call once the
/// application exists; a later call takes the place of the earlier one.
///
/// Windows asks every top-level window whether the session may end and then tells each that it ends; it may end the
/// process as soon as the last of them has answered the latter, so the answer waits.
///
/// Does nothing on Linux: a desktop's session manager ends the programs with a signal, which the app does not answer.
void quitAtSessionEnd(std::function<void()> quit, std::chrono::milliseconds limit);

} // namespace zz::platform
