/// The route table: every page that has a location.
#pragma once

#include "core/router/router.h"

namespace zz {

RouteTable routeTable(const Scope& scope);

bool hasRoute(const QString& path);

} // namespace zz
