/// The websocket over which the server pushes a contact's events. It is opened at most once and never reopened.
#pragma once

#include "helpdesk_sdk/diagnostics.h"
#include "helpdesk_sdk/model/events.h"
#include "helpdesk_sdk/remote/chat_server.h"
#include "net/web_socket.h"

namespace zz::helpdesk {

/// Destroying it closes the socket, also from inside `onEvent`, and so does the server's stop.
class Cable : public Guarded {
public:
    using OnEvent = std::function<void(const ChatwootEvent&)>;

    Cable(ChatServer server, Diagnostics diagnostics, OnEvent onEvent);
    ~Cable();

    /// Opens the socket and subscribes. A failure to open, a malformed frame and whatever `onEvent` throws go to the
    /// diagnostics; after the last two the next frame is handled as usual.
    Task<> startWebSocketConnection(QString pubsubToken);
    /// Does nothing unless the socket is open.
    void sendAction(const QString& pubsubToken, ChatwootActionType action);

private:
    void close();

    ChatServer server_;
    Diagnostics diagnostics_;
    OnEvent onEvent_;
    CancelToken opening_;
    std::shared_ptr<net::WebSocket> socket_;
    Subscription frames_;
    Subscription stopping_;
};

} // namespace zz::helpdesk
