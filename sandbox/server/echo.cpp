#include "sandbox/server/echo.h"

namespace zz::sandbox {

void addEchoRoutes(HttpServer& server) {
    server.route("*", "/echo", [](const Request& request) {
        return Reply::text(request.body).withHeader("X-Server-Name", request.serverName);
    });
    server.routeWebSocket(
        "/socket", [](WebSocketPeer& peer) { peer.onText = [&peer](const QString& text) { peer.sendText(text); }; });
}

} // namespace zz::sandbox
