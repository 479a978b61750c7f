/// The one websocket client, under the same TLS and proxy rules as the HTTP call.
#pragma once

#include "async/cancellation.h"
#include "async/clock.h"
#include "async/task.h"
#include "net/headers.h"
#include "net/net_error.h"
#include "net/route.h"

#include <QUrl>

namespace zz::net {

struct WebSocketRequest {
    /// ws or wss. Redirects are not followed.
    QUrl url = {};
    Headers headers = {};
    Route route = {};
    /// For connecting and upgrading, so that a silent peer cannot hold an attempt for ever.
    std::optional<Duration> openTimeout = 30s;
    /// Cancels the opening only.
    CancelToken cancel = {};
};

/// Destroying it drops the connection. It answers pings by itself and ignores binary messages.
class WebSocket {
public:
    static constexpr int normalClosure = 1000;
    /// The peer's close frame had no code.
    static constexpr int noStatus = 1005;
    /// The connection ended without a close frame.
    static constexpr int abnormalClosure = 1006;

    virtual ~WebSocket() = default;

    /// The text messages, from the event loop; they wait for the first listener. A close by the peer or the network
    /// ends the stream without an error. A breach of the protocol or a message over 16 MiB gives a `NetError` and then
    /// ends it. A listener may close or destroy the socket.
    virtual Stream<QString> messages() = 0;

    /// Does nothing once the socket is closed.
    virtual void sendText(const QString& text) = 0;
    /// Sends the close frame at once; the socket may be destroyed right after. The stream ends in a later turn.
    virtual void close(int code = normalClosure, const QString& reason = {}) = 0;

    /// Absent while the socket is open.
    virtual std::optional<int> closeCode() const = 0;
    bool isOpen() const { return !closeCode(); }
};

/// Fails with `NetError`, or with `Cancelled`.
Task<std::shared_ptr<WebSocket>> openWebSocket(Clock& clock, WebSocketRequest request);

} // namespace zz::net
