/// The client's side of the websocket protocol, as a machine that takes bytes and gives bytes. Internal to net.
#pragma once

#include "net/headers.h"
#include "net/net_error.h"

#include <deque>
#include <memory>

namespace zz::net {

class WebSocketProtocol {
public:
    /// Begins the opening handshake.
    WebSocketProtocol(const QByteArray& authority, const QByteArray& target, const Headers& headers);
    ~WebSocketProtocol();

    void feed(const QByteArray& bytes);
    /// Nothing more will arrive.
    void finish();
    void sendText(const QString& text);
    void close(int code, const QString& reason);
    /// What has to be sent to the peer.
    QByteArray takeOutput();

    struct State {
        bool upgraded = false;
        /// Arrived and not yet taken.
        std::deque<QString> messages;
        /// Set once the conversation is over.
        std::optional<int> closeCode;
        /// Why, if it failed.
        std::optional<NetFailure> failure;
    };
    State& state();

private:
    struct Machine;
    std::unique_ptr<Machine> machine_;
};

} // namespace zz::net
