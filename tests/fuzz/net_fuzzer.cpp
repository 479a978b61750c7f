/// Whatever a server sends: as an HTTP response, also to a HEAD request, as a gzip body and as websocket frames. Fed in
/// pieces of any sizes, each gives the same head, body, messages and failure as when it arrives in one piece. The
/// answer to a HEAD request has no body, whatever its head announces and whatever follows it.

#include "net/gzip_reader.h"
#include "net/response_reader.h"
#include "net/web_socket_protocol.h"
#include "require.h"

#include <QCryptographicHash>

#include <random>

namespace {

using namespace zz::net;
using zz::fuzz::require;

/// The first byte picks the reader, the second the sizes of the pieces.
struct Input {
    int kind;
    unsigned pieces;
    QByteArray bytes;
};

/// Pieces of one byte up to a length that the input picks; none at all gives the bytes whole.
QList<QByteArray> cut(const QByteArray& bytes, std::optional<unsigned> pieces) {
    if (!pieces)
        return {bytes};
    std::minstd_rand chance(*pieces);
    const unsigned longest = 1 + *pieces % 64;
    QList<QByteArray> cuts;
    for (qsizetype at = 0; at < bytes.size();) {
        const qsizetype size = 1 + qsizetype(chance() % longest);
        cuts << bytes.mid(at, size);
        at += size;
    }
    return cuts;
}

struct Response {
    std::optional<NetFailure> failure;
    int status = 0;
    Headers headers;
    QByteArray body;
    bool operator==(const Response&) const = default;
};

Response respond(const QByteArray& start, const QList<QByteArray>& pieces, bool answersHead = false) {
    Response response;
    ResponseReader reader(answersHead);
    try {
        reader.feed(start);
        for (const QByteArray& piece : pieces) {
            reader.feed(piece);
            response.body += reader.takeBody();
        }
        if (!reader.isComplete())
            reader.finish(true);
        response.body += reader.takeBody();
        response.status = reader.status();
        response.headers = reader.headers();
    } catch (const NetError&) {
        // What arrived before the error depends on where the pieces end, and so does the failure of a head that is
        // both broken and cut off: the parser, once it has waited for a head's end, reads none without it. So only
        // that it failed counts.
        return {.failure = NetFailure::malformedResponse};
    }
    return response;
}

Response inflate(const QList<QByteArray>& pieces) {
    Response response;
    GzipReader reader([&](const QByteArray& piece) { response.body += piece; });
    try {
        for (const QByteArray& piece : pieces)
            reader.feed(piece);
        reader.finish();
    } catch (const NetError& error) {
        return {.failure = error.failure()};
    }
    return response;
}

QByteArray upgradeAnswering(const QByteArray& request) {
    const QByteArray field = "Sec-WebSocket-Key: ";
    const QByteArray key = request.mid(request.indexOf(field) + field.size(), 24);
    return "HTTP/1.1 101 OK\r\nUpgrade: websocket\r\nConnection: Upgrade\r\nSec-WebSocket-Accept: " +
           QCryptographicHash::hash(key + "258EAFA5-E914-47DA-95CA-C5AB0DC85B11", QCryptographicHash::Sha1).toBase64() +
           "\r\n\r\n";
}

struct Conversation {
    std::deque<QString> messages;
    std::optional<int> closeCode;
    std::optional<NetFailure> failure;
    bool operator==(const Conversation&) const = default;
};

Conversation converse(const QList<QByteArray>& pieces) {
    WebSocketProtocol protocol("host", "/", {});
    protocol.feed(upgradeAnswering(protocol.takeOutput()));
    require(protocol.state().upgraded);
    for (const QByteArray& piece : pieces)
        protocol.feed(piece);
    const auto& [upgraded, messages, closeCode, failure] = protocol.state();
    const Conversation conversation{messages, closeCode, failure};
    protocol.sendText("text");
    protocol.close(1000, "reason");
    return conversation;
}

void read(const Input& input) {
    const auto whole = cut(input.bytes, std::nullopt);
    const auto pieces = cut(input.bytes, input.pieces);
    switch (input.kind) {
    case 0:
    case 1: {
        const QByteArray start =
            input.kind == 0 ? "HTTP/1.1 " : "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n";
        require(respond(start, pieces) == respond(start, whole));
        break;
    }
    case 2: {
        // The header's first bytes are given, so that mutations reach the rest; they are cut with it.
        const QByteArray body = "\x1f\x8b\x08" + input.bytes;
        require(inflate(cut(body, input.pieces)) == inflate(cut(body, std::nullopt)));
        break;
    }
    case 3:
        require(converse(pieces) == converse(whole));
        break;
    default: {
        const QByteArray start = "HTTP/1.1 ";
        const Response head = respond(start, pieces, true);
        require(head == respond(start, whole, true));
        require(head.body.isEmpty());
        // The same head read for a GET, when its body is whole, is the same.
        if (const Response full = respond(start, whole); !head.failure && !full.failure)
            require(full.status == head.status && full.headers == head.headers);
    }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2)
        return 0;
    read({data[0] % 5, data[1], QByteArray(reinterpret_cast<const char*>(data) + 2, qsizetype(size) - 2)});
    return 0;
}
