#include "net/web_socket.h"

#include "net/web_socket_protocol.h"
#include "net/wire.h"

namespace zz::net {
namespace {

/// Joins the protocol to its connection and to the listeners.
class OpenWebSocket final : public WebSocket, public Guarded {
public:
    OpenWebSocket(std::unique_ptr<Connection> connection, std::unique_ptr<WebSocketProtocol> protocol)
        : connection_(std::move(connection)), protocol_(std::move(protocol)), messages_({.onListen = later([this] {
                                                                                             listenedTo_ = true;
                                                                                             deliver();
                                                                                         })}) {
        connection_->setListener([this] { onActivity(); });
        connection_->notify();
    }

    Stream<QString> messages() override { return messages_.stream(); }

    void sendText(const QString& text) override {
        protocol_->sendText(text);
        transmit();
    }

    void close(int code, const QString& reason) override {
        protocol_->close(code, reason);
        protocol_->state().messages.clear();
        transmit();
        later([this] { deliver(); })();
    }

    std::optional<int> closeCode() const override { return protocol_->state().closeCode; }

private:
    /// A function that has `action` run in a later turn, if this socket still exists then.
    std::function<void()> later(std::function<void()> action) const {
        return [action = std::move(action), lives = Guard(this)] {
            post([action, lives] {
                if (lives)
                    action();
            });
        };
    }

    void onActivity() {
        protocol_->feed(connection_->takeReceived());
        if (connection_->end())
            protocol_->finish();
        transmit();
        if (!isOpen())
            connection_.reset();
        deliver();
    }

    void transmit() {
        if (const QByteArray output = protocol_->takeOutput(); connection_ && !output.isEmpty()) {
            connection_->write(output);
            connection_->flush();
            connection_->notify();
        }
    }

    void deliver() {
        const Guard lives(this);
        const StreamController<QString> messages = messages_;
        WebSocketProtocol::State& state = protocol_->state();
        while (lives && listenedTo_ && !state.messages.empty()) {
            const QString text = std::move(state.messages.front());
            state.messages.pop_front();
            messages.add(text);
        }
        if (!lives || !listenedTo_ || isOpen() || messages.isClosed())
            return;
        if (state.failure)
            messages.addError(std::make_exception_ptr(NetError(*state.failure)));
        messages.close();
    }

    std::unique_ptr<Connection> connection_;
    std::unique_ptr<WebSocketProtocol> protocol_;
    StreamController<QString> messages_;
    bool listenedTo_ = false;
};

void validate(const WebSocketRequest& request) {
    const bool isWebSocket = request.url.scheme() == "ws" || request.url.scheme() == "wss";
    if (!isWebSocket || !isDialable(request.url, request.route) || !request.headers.isSendable())
        throw NetError(NetFailure::invalidRequest);
}

} // namespace

Task<std::shared_ptr<WebSocket>> openWebSocket(Clock& clock, WebSocketRequest request) {
    validate(request);
    Wire wire(clock, request.cancel, request.openTimeout);
    co_await wire.connect(request.url, request.route, std::nullopt);

    Connection& connection = wire.connection();
    auto protocol =
        std::make_unique<WebSocketProtocol>(authorityOf(request.url), targetOf(request.url), request.headers);
    connection.write(protocol->takeOutput());
    while (!protocol->state().upgraded) {
        if (protocol->state().failure)
            throw NetError(*protocol->state().failure);
        co_await wire.until([&] { return connection.hasReceived() || connection.end(); });
        protocol->feed(connection.takeReceived());
        if (connection.end())
            protocol->finish();
    }
    co_return std::make_shared<OpenWebSocket>(wire.takeConnection(), std::move(protocol));
}

} // namespace zz::net
