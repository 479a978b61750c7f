/// Whether anybody listens at all.
#pragma once

#include "async/clock.h"
#include "async/task.h"

#include <QUrl>

namespace zz::net {

/// Opens a plain TCP connection to the URL's port, on `pinnedAddress` or else on its host, and drops it at once.
/// False at any error and after `limit`.
Task<bool> isTcpReachable(Clock& clock, QUrl url, QString pinnedAddress, Duration limit);

} // namespace zz::net
