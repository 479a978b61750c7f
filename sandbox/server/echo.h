/// The least service there is, for testing the transport alone.
#pragma once

#include "sandbox/server/http_server.h"

namespace zz::sandbox {

/// "/echo" answers any method with the request's body, and its SNI in the header "X-Server-Name". The websocket
/// "/socket" sends every text back.
void addEchoRoutes(HttpServer& server);

} // namespace zz::sandbox
