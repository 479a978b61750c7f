/// A TLS server under a name that only a pinned address or the proxy can reach.
#pragma once

#include "net/net_error.h"
#include "net/route.h"
#include "sandbox/server/echo.h"
#include "support/manual_clock.h"
#include "support/waiting.h"

#include <gmock/gmock.h>

namespace zz::net {

inline void PrintTo(NetFailure failure, std::ostream* out) {
    *out << failureText(failure).toStdString();
}

template <class T> std::optional<NetFailure> failureOf(const Task<T>& task) {
    test::waitUntil([&] { return task.isDone(); });
    const auto* error = errorAs<NetError>(task.error());
    return error ? std::optional(error->failure()) : std::nullopt;
}

class NetFixture : public testing::Test {
protected:
    NetFixture() { addEchoRoutes(server); }

    Route pinned() const { return {TrustRoots::only(authority.rootPem()), server.address()}; }

    const QString host = "api.example.test";
    test::ManualClock clock;
    sandbox::CertificateAuthority authority;
    sandbox::HttpServer server{{.address = "127.0.0.2", .authority = &authority, .names = {host}}};
};

} // namespace zz::net
