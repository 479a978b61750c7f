#include "net/http.h"

#include "net/connection.h"
#include "net/gzip_reader.h"
#include "net/redirect.h"
#include "net/response_reader.h"
#include "net/wire.h"

namespace zz::net {
namespace {

constexpr int maxRedirects = 5;
constexpr qsizetype sendPieceBytes = 128 * 1024;
constexpr qint64 defaultMaxBodyBytes = 64 * 1024 * 1024;

void validate(const HttpRequest& request) {
    const bool isHttp = request.url.scheme() == "http" || request.url.scheme() == "https";
    if (!isHttp || !isDialable(request.url, request.route) || !isToken(request.method) || !request.headers.isSendable())
        throw NetError(NetFailure::invalidRequest);
}

QByteArray headOf(const HttpRequest& request) {
    Headers headers = request.headers;
    for (const char* own : {"Host", "Content-Length", "Transfer-Encoding"})
        headers.remove(own);
    headers.set("Connection", "close");
    if (!headers.contains("Accept-Encoding") && !headers.contains("Range"))
        headers.add("Accept-Encoding", "gzip");
    if (!request.body.isEmpty() || (request.method != "GET" && request.method != "HEAD"))
        headers.add("Content-Length", QString::number(request.body.size()));

    const QByteArray authority = authorityOf(request.url);
    const QByteArray origin =
        Connection::isForwarded(request.url, request.route) ? "http://" + authority : QByteArray();
    QByteArray head = request.method.toUtf8() + ' ' + origin + targetOf(request.url) + " HTTP/1.1\r\n";
    head += "Host: " + authority + "\r\n";
    for (const auto& [name, value] : headers)
        head += name.toUtf8() + ": " + value.toUtf8() + "\r\n";
    return head + "\r\n";
}

/// Inflates the body and keeps it within the limit.
class BodyDecoder {
public:
    BodyDecoder(const HttpRequest& request, const Headers& headers) : limit_(request.maxBodyBytes) {
        if (headers.value("Content-Encoding").value_or("").toLower() == "gzip")
            gzip_.emplace([this](const QByteArray& piece) { accept(piece); });
        if (!limit_ && (gzip_ || !request.onBody))
            limit_ = defaultMaxBodyBytes;
    }

    QByteArray decode(const QByteArray& bytes) {
        gzip_ ? gzip_->feed(bytes) : accept(bytes);
        return std::exchange(decoded_, {});
    }

    void finish() const {
        if (gzip_)
            gzip_->finish();
    }

private:
    void accept(const QByteArray& piece) {
        total_ += piece.size();
        if (limit_ && total_ > *limit_)
            throw NetError(NetFailure::tooLarge);
        decoded_ += piece;
    }

    std::optional<qint64> limit_;
    std::optional<GzipReader> gzip_;
    qint64 total_ = 0;
    QByteArray decoded_;
};

/// Waits for the next bytes of the response, or for its end.
Task<> receiveMore(Wire& wire, ResponseReader& reader, std::optional<Duration> limit) {
    Connection& connection = wire.connection();
    const Timer timer = wire.stopAfter(limit, NetFailure::receiveTimeout);
    co_await wire.until([&] { return connection.hasReceived() || connection.end(); });
    if (connection.hasReceived())
        reader.feed(connection.takeReceived());
    else
        reader.finish(connection.end() == NetFailure::connectionReset);
}

/// Piece by piece: Windows would take a write of any size at once, and encrypting it would hold up the window.
Task<> transmit(Wire& wire, const HttpRequest& request) {
    const Timer limit = wire.stopAfter(request.timeouts.send, NetFailure::sendTimeout);
    const QByteArray bytes = headOf(request) + request.body;
    Connection& connection = wire.connection();
    // A server may hang up before it has read everything; its answer, if any, is still there to read.
    for (qsizetype sent = 0; sent < bytes.size() && !connection.end(); sent += sendPieceBytes) {
        connection.write(bytes.mid(sent, sendPieceBytes));
        co_await wire.until([&] { return connection.unsentBytes() == 0 || connection.end(); });
    }
}

Task<QByteArray> receiveBody(Wire& wire, ResponseReader& reader, const HttpRequest& request) {
    BodyDecoder decoder(request, reader.headers());
    QByteArray body;
    while (true) {
        wire.throwIfStopped();
        const QByteArray piece = decoder.decode(reader.takeBody());
        if (!request.onBody)
            body += piece;
        else if (!piece.isEmpty())
            co_await request.onBody(piece);
        if (reader.isComplete())
            break;
        co_await receiveMore(wire, reader, request.timeouts.receive);
    }
    decoder.finish();
    co_return body;
}

} // namespace

// The steps above take references: each is awaited by the frame that owns what they point to.
Task<HttpResponse> sendHttp(Clock& clock, HttpRequest request) {
    const CallUnderWay underWay;
    Wire wire(clock, request.cancel, request.timeouts.total);
    for (int redirects = 0; redirects <= maxRedirects; ++redirects) {
        validate(request);
        co_await wire.connect(request.url, request.route, request.timeouts.connect);
        co_await transmit(wire, request);

        ResponseReader reader(request.method == "HEAD");
        while (!reader.hasHead())
            co_await receiveMore(wire, reader, request.timeouts.receive);
        HttpResponse response{reader.status(), reader.reason(), reader.headers()};
        if (followRedirect(request, response))
            continue;

        if (request.onHead)
            co_await request.onHead(response);
        response.body = co_await receiveBody(wire, reader, request);
        wire.throwIfStopped();
        co_return response;
    }
    throw NetError(NetFailure::redirectRefused);
}

} // namespace zz::net
