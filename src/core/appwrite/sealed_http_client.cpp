#include "core/appwrite/sealed_http_client.h"

#include "base/encoding.h"
#include "base/json.h"

namespace zz {
namespace {

constexpr auto gatewayTimeout = 20s;
constexpr int statusOk = 200;
constexpr int statusWhenAbsent = 502;

QByteArray requestObject(const net::HttpRequest& request, WallTime now) {
    QString target = request.url.path(QUrl::FullyEncoded);
    if (request.url.hasQuery())
        target += '?' + request.url.query(QUrl::FullyEncoded);
    Json headers = Json::object();
    for (const auto& [name, value] : request.headers)
        headers[name.toStdString()] = value;
    return dumpJson({{"m", request.method},
                     {"p", target},
                     {"h", headers},
                     {"b", request.body.toBase64().toStdString()},
                     {"t", std::chrono::floor<std::chrono::seconds>(now).time_since_epoch().count()}});
}

Task<net::HttpResponse> exchange(Clock& clock, SealedSession session, net::HttpRequest post) {
    const Result<net::HttpResponse> answer = co_await attempt(net::sendHttp(clock, std::move(post)));
    if (!answer)
        throw ClientException("шлюз недоступен");
    if (answer->status != statusOk)
        throw ClientException(QString("шлюз отклонил запрос (%1); проверьте время на устройстве").arg(answer->status));
    try {
        co_return SealedHttpClient::parseReply(session.open(answer->body));
    } catch (const SealedEnvelopeException& rejection) {
        throw ClientException("ответ шлюза отвергнут: " + rejection.message());
    }
}

template <class T> T required(std::optional<T> value) {
    if (!value)
        throw ClientException("ответ шлюза не разобран");
    return *std::move(value);
}

} // namespace

Task<net::HttpResponse> SealedHttpClient::send(const net::HttpRequest& request) const {
    // The gateway puts these headers on a request of its own.
    if (!request.headers.isSendable())
        return failed<net::HttpResponse>(net::NetError(net::NetFailure::invalidRequest));
    const SealedSession session = SealedSession::create(serverKey_);
    return exchange(*clock_, session,
                    {.method = "POST",
                     .url = envelopeUri_,
                     .headers = {{"content-type", "application/octet-stream"}},
                     .body = session.seal(requestObject(request, clock_->wallTime())),
                     .redirects = net::Redirects::none,
                     .timeouts = {.total = gatewayTimeout}});
}

net::HttpResponse SealedHttpClient::parseReply(QByteArrayView plaintext) {
    const Json reply = required(parseJson(plaintext));
    const Json& status = member(reply, "s");
    const Json& headers = member(reply, "h");
    const Json& body = member(reply, "b");
    const qint64 code = status.is_null() ? statusWhenAbsent : required(asInteger(status));
    if (!reply.is_object() || !(headers.is_null() || headers.is_object()) || !std::in_range<int>(code))
        throw ClientException("ответ шлюза не разобран");

    net::HttpResponse response{.status = int(code)};
    for (const auto& [name, value] : headers.items()) {
        const QString text = value.is_string() ? *asText(value) : QString::fromUtf8(dumpJson(value));
        response.headers.add(QString::fromStdString(name).toLower(), text);
    }
    if (!body.is_null())
        response.body = required(decodeBase64(required(asText(body))));
    return response;
}

} // namespace zz
