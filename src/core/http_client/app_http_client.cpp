#include "core/http_client/app_http_client.h"

#include "async/timing.h"
#include "base/encoding.h"
#include "core/logger/logger.h"
#include "net/http.h"

#include <algorithm>
#include <array>

namespace zz {
namespace {

using RetryDelays = std::array<Duration, 3>;
constexpr RetryDelays directDelays{1s, 2s, 3s};
constexpr RetryDelays coreProxyDelays{1s, 2s, 2s};
constexpr std::array retriedStatuses{408, 429, 440, 460, 499, 500, 502, 503, 504,
                                     520, 521, 522, 523, 524, 525, 527, 598, 599};
constexpr auto authorization = "authorization";

struct FailedAttempt {
    HttpException error;
    bool retried;
};
using Attempt = std::expected<AppHttpResponse, FailedAttempt>;

Logger logger() {
    return Logger("AppHttpClient");
}

/// Cut from the text itself, since QUrl would rewrite the escapes.
QString userInfoOf(const QString& url) {
    const qsizetype slashes = url.indexOf("://");
    if (slashes < 0)
        return {};
    const QStringView rest = QStringView(url).sliced(slashes + 3);
    const auto end = std::ranges::find_if(rest, [](QChar c) { return c == u'/' || c == u'?' || c == u'#'; });
    const QStringView authority(rest.begin(), end);
    return authority.first(std::max<qsizetype>(authority.lastIndexOf(u'@'), 0)).toString();
}

HttpErrorKind kindOf(net::NetFailure failure) {
    using enum net::NetFailure;
    switch (failure) {
    case connectTimeout:
        return HttpErrorKind::connectionTimeout;
    case sendTimeout:
        return HttpErrorKind::sendTimeout;
    case receiveTimeout:
    case timeout:
        return HttpErrorKind::receiveTimeout;
    case badCertificate:
        return HttpErrorKind::badCertificate;
    case hostNotFound:
    case connectionRefused:
    case connectionReset:
    case networkUnreachable:
    case proxyFailed:
    case tlsFailed:
    case truncatedBody:
        return HttpErrorKind::connectionError;
    default:
        return HttpErrorKind::other;
    }
}

FailedAttempt judge(const ErrorPtr& error) {
    if (errorAs<Cancelled>(error))
        return {{HttpErrorKind::cancelled, "The request was cancelled"}, false};
    if (const auto* net = errorAs<net::NetError>(error))
        return {{kindOf(net->failure()), net->message()}, net->failure() != net::NetFailure::invalidRequest};
    return {{HttpErrorKind::other, errorText(error)}, true};
}

bool declaresJson(const net::Headers& headers) {
    const QString type = headers.value("Content-Type").value_or("").section(u';', 0, 0).trimmed().toLower();
    return type == u"application/json" || type == u"text/json" || type.endsWith(u"+json");
}

Attempt judge(const net::HttpResponse& received) {
    AppHttpResponse response{.statusCode = received.status, .headers = received.headers, .body = received.body};
    if (!received.isSuccess()) {
        const QString message = QString("The server answered with status %1").arg(received.status);
        const bool retried = std::ranges::count(retriedStatuses, received.status) > 0;
        return std::unexpected(FailedAttempt{{HttpErrorKind::badResponse, message, response}, retried});
    }
    if (declaresJson(response.headers) && !response.body.isEmpty()) {
        auto data = parseJson(response.body);
        if (!data)
            return std::unexpected(FailedAttempt{{HttpErrorKind::other, "The response is not valid JSON"}, false});
        response.data = std::move(*data);
    }
    return response;
}

QString describe(const net::HttpRequest& request) {
    QUrl url = request.url;
    if (!url.userInfo().isEmpty())
        url.setUserInfo("***");
    return "GET " + url.toString(QUrl::FullyEncoded);
}

QString describe(const net::Headers& headers) {
    QString lines;
    for (const auto& [name, value] : headers)
        lines += u'\n' + name + ": " + (name.compare(authorization, Qt::CaseInsensitive) == 0 ? "***" : value);
    return lines;
}

void logOutcome(const net::HttpRequest& request, const Attempt& outcome) {
    if (!outcome)
        return logger().error(describe(request) + " failed: " + outcome.error().error.message());
    logger().info(describe(request) + " gave " + QString::number(outcome->statusCode) + describe(outcome->headers) +
                  u'\n' + decodeUtf8Lossy(outcome->body));
}

Task<Attempt> sendOnce(Clock& clock, net::HttpRequest request, bool logged) {
    if (logged)
        logger().info(describe(request) + describe(request.headers));
    const Result<net::HttpResponse> received = co_await attempt(net::sendHttp(clock, request));
    Attempt outcome = received ? judge(*received) : std::unexpected(judge(received.error()));
    if (logged)
        logOutcome(request, outcome);
    co_return outcome;
}

Task<AppHttpResponse> sendWithRetries(Clock& clock, net::HttpRequest request, RetryDelays delays, bool logged) {
    Attempt outcome = co_await sendOnce(clock, request, logged);
    for (const Duration wait : delays) {
        if (outcome || !outcome.error().retried)
            break;
        co_await attempt(delay(clock, wait, request.cancel));
        if (request.cancel.isCancelled())
            break;
        outcome = co_await sendOnce(clock, request, logged);
    }
    if (!outcome)
        throw outcome.error().error;
    co_return std::move(*outcome);
}

} // namespace

Task<AppHttpResponse> AppHttpClient::get(const QString& url, HttpGetOptions options) const {
    if (options.viaCore && !proxyPort_)
        return failed<AppHttpResponse>(Error("core proxy port is unknown"));

    net::HttpRequest request{
        .url = QUrl(url),
        .headers = {{"User-Agent", options_.userAgent}},
        .redirects = net::Redirects::anyOrigin,
        .timeouts = {.connect = options_.timeout, .send = options_.timeout, .receive = options_.timeout},
        .cancel = options.cancelToken,
    };
    if (const QString userInfo = userInfoOf(url); !userInfo.isEmpty())
        request.headers.add(authorization, "Basic " + QString::fromLatin1(userInfo.toUtf8().toBase64()));
    if (options.viaCore)
        request.route.proxy = net::Proxy{.port = *proxyPort_};
    return sendWithRetries(clock_, request, options.viaCore ? coreProxyDelays : directDelays, options_.logRequests);
}

void AppHttpClient::setProxyPort(int port) {
    logger().debug(QString("setting core proxy port: [%1]").arg(port));
    proxyPort_ = quint16(port);
}

} // namespace zz
