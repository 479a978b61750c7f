#include "helpdesk_sdk/remote/cable.h"

namespace zz::helpdesk {
namespace {

QString jsonText(const Json& json) {
    return QString::fromUtf8(dumpJson(json));
}

QString subscriptionIdentifier(const QString& pubsubToken) {
    return jsonText({{"channel", "RoomChannel"}, {"pubsub_token", pubsubToken}});
}

} // namespace

Cable::Cable(ChatServer server, Diagnostics diagnostics, OnEvent onEvent)
    : server_(std::move(server)), diagnostics_(std::move(diagnostics)), onEvent_(std::move(onEvent)),
      stopping_(server_.stopped().onCancel([this] { close(); })) {}

Cable::~Cable() {
    stopping_.cancel();
    close();
}

void Cable::close() {
    opening_.cancel();
    frames_.cancel();
    if (socket_)
        std::exchange(socket_, nullptr)->close();
}

Task<> Cable::startWebSocketConnection(QString pubsubToken) {
    const auto opened = co_await attempt(net::openWebSocket(
        server_.clock(), {.url = server_.cableUrl(), .route = server_.route(), .openTimeout = {}, .cancel = opening_}));
    const auto report = [failure = diagnostics_.failure](const ErrorPtr& error) {
        failure("Chat cable failed", error);
    };
    if (!opened)
        co_return report(opened.error());

    socket_ = *opened;
    socket_->sendText(jsonText({{"command", "subscribe"}, {"identifier", subscriptionIdentifier(pubsubToken)}}));
    const auto handle = [onEvent = onEvent_, failure = diagnostics_.failure](const QString& frame) {
        try {
            onEvent(ChatwootEvent::fromFrame(frame));
        } catch (...) {
            failure("Chat frame ignored", std::current_exception());
        }
    };
    frames_ = socket_->messages().listen(handle, report);
}

void Cable::sendAction(const QString& pubsubToken, ChatwootActionType action) {
    if (socket_)
        socket_->sendText(
            jsonText(ChatwootAction{.identifier = subscriptionIdentifier(pubsubToken), .data = {action}}.toJson()));
}

} // namespace zz::helpdesk
