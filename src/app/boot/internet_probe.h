/// Whether this machine reaches the internet at all.
#pragma once

#include "async/cancellation.h"
#include "async/clock.h"
#include "async/task.h"
#include "core/settings/settings.h"

namespace zz {

/// Tries four rounds in turn, since a censor may block any one kind of target: public DNS servers over TCP, public
/// sites by name, the same by address, and the service's own hosts. True at the first answer; at most 19 s.
Task<bool> probeInternet(Clock& clock, BuildSettings settings, CancelToken cancel);

} // namespace zz
