/// The rules for following a redirect. Internal to net.
#pragma once

#include "net/http.h"

namespace zz::net {

/// Turns `request` into the next one if `response` is a redirect to follow. Throws if its policy forbids the target.
bool followRedirect(HttpRequest& request, const HttpResponse& response);

} // namespace zz::net
