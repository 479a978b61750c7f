/// The one HTTP call. It keeps no cookies, answers no challenge and never sends a request twice. Every call has a
/// connection of its own: a pooled one would die unnoticed whenever the tunnel goes up or down.
#pragma once

#include "async/cancellation.h"
#include "async/clock.h"
#include "async/task.h"
#include "net/headers.h"
#include "net/net_error.h"
#include "net/route.h"

#include <QUrl>

namespace zz::net {

/// At most five are followed, and only for GET and HEAD or with status 303; any other is the response.
enum class Redirects {
    /// The redirect is the response.
    none,
    /// One to another scheme, host or port fails the call.
    sameOrigin,
    /// One from https to http fails the call. "Authorization" and "Cookie" do not follow to another origin.
    anyOrigin,
};

/// An absent limit is no limit.
struct Timeouts {
    /// The whole call, redirects included.
    std::optional<Duration> total = {};
    /// Name lookup, proxy, TCP and TLS.
    std::optional<Duration> connect = {};
    /// Sending the request.
    std::optional<Duration> send = {};
    /// The longest silence after that.
    std::optional<Duration> receive = {};
};

struct HttpResponse {
    int status = 0;
    QString reason = {};
    Headers headers = {};
    /// Inflated if it came as gzip.
    QByteArray body = {};

    bool isSuccess() const { return status >= 200 && status <= 299; }
};

struct HttpRequest {
    QString method = "GET";
    /// http or https. Its user info and fragment are not sent.
    QUrl url = {};
    /// Sent as given. Host, Content-Length, Transfer-Encoding and Connection are the call's own; it asks for gzip
    /// unless there is an Accept-Encoding or a Range.
    Headers headers = {};
    /// Any method may have one.
    QByteArray body = {};

    Route route = {};
    Redirects redirects = Redirects::sameOrigin;
    Timeouts timeouts = {};
    CancelToken cancel = {};
    /// Counts inflated bytes as they arrive. If absent: 64 MiB, but none for an uncompressed body that `onBody` takes.
    std::optional<qint64> maxBodyBytes = {};

    // The call waits for these two, and fails with whatever they throw.
    /// Sees the final response's status and headers before any of its body.
    std::function<Task<>(HttpResponse head)> onHead = {};
    /// Takes the body piece by piece; the response's own then stays empty.
    std::function<Task<>(QByteArray piece)> onBody = {};
};

/// Any status is a response. Fails with `NetError`, or with `Cancelled`.
Task<HttpResponse> sendHttp(Clock& clock, HttpRequest request);

} // namespace zz::net
