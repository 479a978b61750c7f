#include "helpdesk_sdk/remote/chat_server.h"

#include "base/encoding.h"

namespace zz::helpdesk {

namespace {

Task<> allEnded(QList<Task<QByteArray>> requests) {
    for (const Task<QByteArray>& request : requests)
        co_await attempt(request);
}

} // namespace

struct ChatServer::Traffic {
    CancelToken stopped;
    /// Those under way, and some that have ended since the last request.
    QList<Task<QByteArray>> requests;
};

QString chatContactsPath(const QString& inbox) {
    return "/public/api/v1/inboxes/" + inbox + "/contacts";
}

QString chatContactPath(const QString& inbox, const QString& contact) {
    return chatContactsPath(inbox) + '/' + contact;
}

QString chatConversationsPath(const QString& inbox, const QString& contact) {
    return chatContactPath(inbox, contact) + "/conversations";
}

QString chatMessagesPath(const QString& inbox, const QString& contact, const QString& conversation) {
    return chatConversationsPath(inbox, contact) + '/' + conversation + "/messages";
}

QString contactSegment(const std::optional<QString>& contactIdentifier) {
    const auto segment = encodePathSegment(contactIdentifier.value_or(QString()));
    if (!segment)
        throw Error("the contact has no usable identifier");
    return *segment;
}

ChatServer::ChatServer(Clock& clock, QString baseUrl, QString inboxIdentifier, net::Route route)
    : clock_(&clock), clockLives_(&clock), baseUrl_(std::move(baseUrl)), inboxIdentifier_(std::move(inboxIdentifier)),
      route_(std::move(route)), traffic_(std::make_shared<Traffic>()) {}

Clock& ChatServer::clock() const {
    if (!clockLives_)
        throw Cancelled();
    return *clock_;
}

QString ChatServer::contactsPath() const {
    return chatContactsPath(inboxIdentifier_);
}

QString ChatServer::contactPath(const QString& contactIdentifier) const {
    return chatContactPath(inboxIdentifier_, contactSegment(contactIdentifier));
}

QString ChatServer::conversationsPath(const QString& contactIdentifier) const {
    return chatConversationsPath(inboxIdentifier_, contactSegment(contactIdentifier));
}

QString ChatServer::messagesPath(const QString& contactIdentifier, qint64 conversationId) const {
    return chatMessagesPath(inboxIdentifier_, contactSegment(contactIdentifier), QString::number(conversationId));
}

QUrl ChatServer::cableUrl() const {
    QUrl url(baseUrl_ + "/cable");
    url.setScheme(url.scheme().replace("http", "ws"));
    return url;
}

Task<QByteArray> ChatServer::send(ChatRequest request) const {
    traffic_->requests.removeIf([](const Task<QByteArray>& sent) { return sent.isDone(); });
    Task<QByteArray> sending = exchange(std::move(request));
    traffic_->requests.append(sending);
    return sending;
}

Task<> ChatServer::stop() const {
    traffic_->stopped.cancel();
    return allEnded(std::exchange(traffic_->requests, {}));
}

const CancelToken& ChatServer::stopped() const {
    return traffic_->stopped;
}

Task<QByteArray> ChatServer::exchange(ChatRequest request) const {
    net::Headers headers;
    if (!request.contentType.isEmpty())
        headers.set("Content-Type", request.contentType);
    const net::HttpResponse response = co_await net::sendHttp(clock(), {.method = request.method,
                                                                        .url = QUrl(baseUrl_ + request.path),
                                                                        .headers = std::move(headers),
                                                                        .body = std::move(request.body),
                                                                        .route = route_,
                                                                        .timeouts = request.timeouts,
                                                                        .cancel = traffic_->stopped});
    if (!response.isSuccess())
        throw HttpStatusException(response.status, response.reason);
    co_return response.body;
}

} // namespace zz::helpdesk
