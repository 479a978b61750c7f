/// Where the chat server is, and one request to it.
#pragma once

#include "async/background.h"
#include "helpdesk_sdk/model/json_fields.h"
#include "net/http.h"

namespace zz::helpdesk {

/// The server answered with a status outside 200 to 299. The message holds status and reason, never the URL.
class HttpStatusException : public Error {
public:
    HttpStatusException(int status, const QString& reason)
        : Error(QString("HTTP %1 %2").arg(QString::number(status), reason).trimmed()), status(status) {}

    int status;
};

struct ChatRequest {
    QString method = "GET";
    /// Already escaped.
    QString path;
    QString contentType = {};
    QByteArray body = {};
    net::Timeouts timeouts = {};
};

/// Cheap to copy. Copies share their requests and their stop.
class ChatServer {
public:
    ChatServer(Clock& clock, QString baseUrl, QString inboxIdentifier, net::Route route = {});

    const QString& baseUrl() const { return baseUrl_; }
    const QString& inboxIdentifier() const { return inboxIdentifier_; }
    const net::Route& route() const { return route_; }
    /// Throws `Cancelled` once the clock is gone: a send may outlive everything that started it.
    Clock& clock() const;

    QString contactsPath() const;
    /// These throw for an identifier that cannot stand as one segment of a path.
    QString contactPath(const QString& contactIdentifier) const;
    QString conversationsPath(const QString& contactIdentifier) const;
    QString messagesPath(const QString& contactIdentifier, qint64 conversationId) const;
    QUrl cableUrl() const;

    /// The body of a successful reply. Fails with `HttpStatusException` or `net::NetError`, and with `Cancelled` once
    /// stopped.
    Task<QByteArray> send(ChatRequest request) const;

    /// For the rest of the run nothing more goes to the server: the requests under way are cut off, later ones fail
    /// with `Cancelled` before they connect, and the cables close. Ends when the requests under way have ended.
    Task<> stop() const;
    /// Cancelled by `stop`.
    const CancelToken& stopped() const;

private:
    struct Traffic;

    /// Touches nothing of this object once it waits: a copy may go while its request runs on.
    Task<QByteArray> exchange(ChatRequest request) const;

    Clock* clock_;
    Guard clockLives_;
    QString baseUrl_;
    QString inboxIdentifier_;
    net::Route route_;
    std::shared_ptr<Traffic> traffic_;
};

// The REST paths. Each segment stands as it is given: an identifier already escaped, or a placeholder.
QString chatContactsPath(const QString& inbox);
QString chatContactPath(const QString& inbox, const QString& contact);
QString chatConversationsPath(const QString& inbox, const QString& contact);
QString chatMessagesPath(const QString& inbox, const QString& contact, const QString& conversation);

/// Throws for none, "", "." and "..".
QString contactSegment(const std::optional<QString>& contactIdentifier);

/// Gives `read(document)`, off the UI thread, since a history can be long. An empty body is a null document.
template <class Read> auto readReply(QByteArray body, Read read) {
    return runInBackground([body = std::move(body), read = std::move(read)] {
        const auto document = body.isEmpty() ? std::optional<Json>(std::in_place) : parseJson(body);
        if (!document)
            throw FormatException("the reply is not JSON");
        return read(*document);
    });
}

} // namespace zz::helpdesk
