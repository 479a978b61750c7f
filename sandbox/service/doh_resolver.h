/// A public DNS-over-HTTPS resolver's JSON interface.
#pragma once

#include "sandbox/server/http_server.h"

namespace zz::sandbox {

/// Answers GET `path`?name=HOST&type=A with the addresses that `resolve` gives.
void addDohRoute(HttpServer& server, const QString& path, std::function<QStringList(const QString& host)> resolve);

} // namespace zz::sandbox
