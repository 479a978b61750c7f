#pragma once

#include "features/config/link/query.h"

namespace zz::links {

/// Adds a link's AmneziaWG parameters, if it has any, to its WireGuard outbound. Both ends must agree on all of them,
/// so none can be dropped: one that is unusable refuses the link (false).
[[nodiscard]] bool applyAmnezia(const Query& query, Json& outbound);

} // namespace zz::links
