/// The query of a URL. Internal to the library.
#pragma once

#include "base/json.h"

namespace zz::backend {

/// The members of `params`, fully escaped ("+" too, which `QUrlQuery` leaves raw). A list gives "name[]" for each item.
QString queryString(const Json& params);

} // namespace zz::backend
