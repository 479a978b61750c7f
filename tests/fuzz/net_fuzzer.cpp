/// Whatever a server sends: as an HTTP response, as a gzip body and as websocket frames, in pieces of any size.

#include "net/gzip_reader.h"
#include "net/response_reader.h"
#include "net/web_socket_protocol.h"

#include <QCryptographicHash>

namespace {

using namespace zz::net;

void feed(auto& reader, const QByteArray& bytes, qsizetype step) {
    for (qsizetype at = 0; at < bytes.size(); at += step)
        reader.feed(bytes.mid(at, step));
}

QByteArray upgradeAnswering(const QByteArray& request) {
    const QByteArray field = "Sec-WebSocket-Key: ";
    const QByteArray key = request.mid(request.indexOf(field) + field.size(), 24);
    return "HTTP/1.1 101 OK\r\nUpgrade: websocket\r\nConnection: Upgrade\r\nSec-WebSocket-Accept: " +
           QCryptographicHash::hash(key + "258EAFA5-E914-47DA-95CA-C5AB0DC85B11", QCryptographicHash::Sha1).toBase64() +
           "\r\n\r\n";
}

void read(int kind, const QByteArray& bytes, qsizetype step) {
    if (kind <= 1) {
        ResponseReader reader(false);
        reader.feed(kind == 0 ? "HTTP/1.1 " : "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n");
        feed(reader, bytes, step);
        if (!reader.isComplete())
            reader.finish(true);
    } else if (kind == 2) {
        GzipReader reader([](const QByteArray&) {});
        feed(reader, "\x1f\x8b\x08" + bytes, step);
        reader.finish();
    } else {
        WebSocketProtocol protocol("host", "/", {});
        protocol.feed(upgradeAnswering(protocol.takeOutput()));
        if (!protocol.state().upgraded)
            std::abort();
        feed(protocol, bytes, step);
        protocol.sendText("text");
        protocol.close(1000, "reason");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0)
        return 0;
    try {
        read(data[0] % 4, QByteArray(reinterpret_cast<const char*>(data) + 1, qsizetype(size) - 1),
             1 + data[0] / 4 * 5);
    } catch (const NetError&) {
    }
    return 0;
}
