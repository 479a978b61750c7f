#include "sandbox/server/web_socket_peer.h"

#include <QCryptographicHash>
#include <QTcpSocket>
#include <QtEndian>

namespace zz::sandbox {
namespace {

// RFC 6455, sections 1.3, 5.2 and 7.4.1.
constexpr auto acceptSuffix = "258EAFA5-E914-47DA-95CA-C5AB0DC85B11";
constexpr quint8 highBit = 0x80;
constexpr quint8 opcodeBits = 0x0F;
constexpr quint8 lengthIn16Bits = 126;
constexpr quint8 lengthIn64Bits = 127;
constexpr qsizetype maskSize = 4;
constexpr int noCodeGiven = 1005;

template <class T> QByteArray bigEndian(T value) {
    QByteArray bytes(sizeof value, 0);
    qToBigEndian(value, bytes.data());
    return bytes;
}

QByteArray encodedLength(qsizetype size) {
    if (size < lengthIn16Bits) {
        return bigEndian(static_cast<quint8>(size));
    }
    if (size <= std::numeric_limits<quint16>::max()) {
        return bigEndian(lengthIn16Bits) + bigEndian(static_cast<quint16>(size));
    }
    return bigEndian(lengthIn64Bits) + bigEndian(static_cast<quint64>(size));
}

} // namespace

WebSocketPeer::WebSocketPeer(Exchange exchange) : exchange_(std::move(exchange)) {
    const QByteArray key = request().header("Sec-WebSocket-Key").toUtf8();
    exchange_.write("HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
                    "Sec-WebSocket-Accept: " +
                    QCryptographicHash::hash(key + acceptSuffix, QCryptographicHash::Sha1).toBase64() + "\r\n\r\n");
    QTcpSocket* socket = exchange_.socket();
    if (socket == nullptr) {
        return;
    }
    QObject::connect(socket, &QTcpSocket::readyRead, &connections_, [this, socket] {
        buffer_ += socket->readAll();
        while (takeFrame()) {
        }
    });
    QObject::connect(socket, &QTcpSocket::disconnected, &connections_, [this] {
        if (onClosed) {
            onClosed();
        }
    });
}

void WebSocketPeer::sendText(const QString& text) {
    sendFrame(Opcode::text, text.toUtf8());
}

void WebSocketPeer::sendFrame(Opcode opcode, const QByteArray& payload, bool last) {
    if (!isOpen()) {
        return;
    }
    closeSent_ = opcode == Opcode::close;
    const auto first = static_cast<quint8>(static_cast<quint8>(opcode) | (last ? highBit : 0));
    exchange_.write(bigEndian(first) + encodedLength(payload.size()) + payload);
}

void WebSocketPeer::close(int code, const QString& reason) {
    sendFrame(Opcode::close, bigEndian(static_cast<quint16>(code)) + reason.toUtf8());
}

bool WebSocketPeer::takeFrame() {
    if (buffer_.size() < 2) {
        return false;
    }
    const auto first = static_cast<quint8>(buffer_[0]);
    const auto second = static_cast<quint8>(buffer_[1]);
    if ((second & highBit) == 0) {
        drop(); // a client must mask its frames
        return false;
    }
    quint64 size = second & ~highBit;
    const qsizetype maskAt = 2 + (size == lengthIn16Bits ? 2 : size == lengthIn64Bits ? 8 : 0);
    const qsizetype payloadAt = maskAt + maskSize;
    if (buffer_.size() < payloadAt) {
        return false;
    }
    if (size >= lengthIn16Bits) {
        const char* at = buffer_.constData() + 2;
        size = size == lengthIn16Bits ? qFromBigEndian<quint16>(at) : qFromBigEndian<quint64>(at);
    }
    if (static_cast<quint64>(buffer_.size() - payloadAt) < size) {
        return false;
    }
    QByteArray payload = buffer_.mid(payloadAt, static_cast<qsizetype>(size));
    for (qsizetype i = 0; i < payload.size(); ++i) {
        payload[i] = static_cast<char>(payload[i] ^ buffer_[maskAt + i % maskSize]);
    }
    buffer_.remove(0, payloadAt + payload.size());
    handle(static_cast<Opcode>(first & opcodeBits), payload, (first & highBit) != 0);
    return true;
}

void WebSocketPeer::handle(Opcode opcode, const QByteArray& payload, bool last) {
    if (opcode == Opcode::ping) {
        sendFrame(Opcode::pong, payload);
    } else if (opcode == Opcode::pong) {
        pongs_ << payload;
    } else if (opcode == Opcode::close) {
        closeCode_ = payload.size() < 2 ? noCodeGiven : qFromBigEndian<quint16>(payload.constData());
        closeReason_ = QString::fromUtf8(payload.mid(2));
        sendFrame(Opcode::close, payload.left(2));
        exchange_.close();
    } else {
        message_ += payload;
        if (last) {
            const QString text = QString::fromUtf8(std::exchange(message_, {}));
            received_ << text;
            if (onText) {
                onText(text);
            }
        }
    }
}

} // namespace zz::sandbox
