/// The server's end of one websocket.
#pragma once

#include "sandbox/server/exchange.h"

#include <QObject>

#include <functional>

namespace zz::sandbox {

/// Owned by its HttpServer and valid as long as that lives, also after the connection has ended.
class WebSocketPeer {
public:
    enum class Opcode : quint8 { continuation = 0, text = 1, binary = 2, close = 8, ping = 9, pong = 10 };

    /// Accepts the upgrade that `exchange` asks for.
    explicit WebSocketPeer(Exchange exchange);

    /// The upgrade request.
    const Request& request() const { return exchange_.request(); }
    bool isOpen() const { return exchange_.isOpen() && !closeSent_; }

    void sendText(const QString& text);
    /// Any frame, well-formed or not.
    void sendFrame(Opcode opcode, const QByteArray& payload, bool last = true);
    /// Starts the closing handshake.
    void close(int code = 1000, const QString& reason = {});
    /// Ends the connection without one.
    void drop() { exchange_.drop(); }

    /// Every text message from the client so far.
    const QStringList& received() const { return received_; }
    const QList<QByteArray>& pongs() const { return pongs_; }
    /// From the client's close frame, once that has come.
    std::optional<int> closeCode() const { return closeCode_; }
    QString closeReason() const { return closeReason_; }

    std::function<void(const QString&)> onText;
    /// The connection has ended, in whichever way.
    std::function<void()> onClosed;

private:
    bool takeFrame();
    void handle(Opcode opcode, const QByteArray& payload, bool last);

    Exchange exchange_;
    QByteArray buffer_;
    QByteArray message_;
    QStringList received_;
    QList<QByteArray> pongs_;
    std::optional<int> closeCode_;
    QString closeReason_;
    bool closeSent_ = false;
    QObject connections_;
};

} // namespace zz::sandbox
