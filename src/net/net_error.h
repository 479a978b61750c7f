/// The ways in which an HTTP call or a websocket fails.
#pragma once

#include "base/error.h"

namespace zz::net {

enum class NetFailure {
    /// Nothing was sent: the URL, the method, a header or the pinned address is unusable.
    invalidRequest,
    hostNotFound,
    connectionRefused,
    /// The peer closed or reset the connection before it answered.
    connectionReset,
    networkUnreachable,
    proxyFailed,
    /// Untrusted, expired or for another name. Nothing was sent.
    badCertificate,
    tlsFailed,
    connectTimeout,
    sendTimeout,
    receiveTimeout,
    /// The limit on the whole call.
    timeout,
    /// The connection ended inside the body.
    truncatedBody,
    tooLarge,
    /// The peer broke the rules of HTTP, gzip or websockets.
    malformedResponse,
    /// It led where the request's policy forbids, or there were too many.
    redirectRefused,
    /// The server answered a websocket's request without accepting it.
    upgradeRefused,
};

/// A fixed English text that never holds a URL or a host. Callers sort errors by these words: keep them.
QString failureText(NetFailure failure);

/// Its message is the failure's text. A cancelled call fails with `Cancelled` instead.
class NetError : public Error {
public:
    explicit NetError(NetFailure failure) : Error(failureText(failure)), failure_(failure) {}

    NetFailure failure() const { return failure_; }

private:
    NetFailure failure_;
};

} // namespace zz::net
