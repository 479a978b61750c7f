/// The account's pages in the route table, and the landing of the link that confirms an e-mail address.
#pragma once

#include "core/router/router.h"

namespace zz {

/// The link's path, which stands beside the shell.
inline constexpr char verifiedLinkPath[] = "/auth/verified";

std::vector<Route> accountRoutes();

} // namespace zz
