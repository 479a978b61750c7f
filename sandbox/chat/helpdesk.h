/// A stand-in for the chat server: the REST API, the cable and the attachments on one port, and an operator whom a
/// test plays. To hold a reply or break a request, use `http().setFault` with one of the patterns below.
#pragma once

#include "sandbox/chat/form.h"
#include "sandbox/server/http_server.h"

#include <QJsonArray>
#include <QJsonObject>

#include <chrono>

namespace zz::sandbox {

class Helpdesk {
public:
    static constexpr auto defaultInbox = "SandboxInbox000000000001";
    static constexpr auto contactsPattern = "/public/api/v1/inboxes/{inbox}/contacts";
    static constexpr auto contactPattern = "/public/api/v1/inboxes/{inbox}/contacts/{contact}";
    static constexpr auto conversationsPattern = "/public/api/v1/inboxes/{inbox}/contacts/{contact}/conversations";
    static constexpr auto messagesPattern =
        "/public/api/v1/inboxes/{inbox}/contacts/{contact}/conversations/{conversation}/messages";

    struct Contact {
        int id = 0;
        QString sourceId;
        QString token;
        /// What the client sent at its creation.
        QJsonObject details;
    };

    struct Conversation {
        int id = 0;
        Contact contact;
        QList<QJsonObject> messages = {};
    };

    explicit Helpdesk(ServerOptions options = {}, QString inbox = defaultInbox);

    HttpServer& http() { return http_; }
    QString baseUrl() const { return http_.url(); }
    const QString& inbox() const { return inbox_; }
    const QList<Contact>& contacts() const { return contacts_; }
    const QList<Conversation>& conversations() const { return conversations_; }
    /// The contents of the newest conversation's messages, oldest first.
    QStringList transcript() const;
    /// The open cables whose subscription was confirmed.
    QList<WebSocketPeer*> subscribers() const;

    /// What another device would have left behind: a contact with one conversation.
    Contact addCustomer();
    /// A message of the customer that no client of this run sent. Gives its id.
    int customerSays(const QString& text);

    // The operator acts on the newest conversation.
    /// Gives the message's id. `overrides` replace members of the message.
    int reply(const QString& text, const QJsonObject& overrides = {});
    int replyWithFile(const QString& fileName, const QString& contentType, const QByteArray& content);
    void update(int messageId, const QString& text);
    void resolve();
    /// Every path of the present contacts gives 404 from now on.
    void forgetContacts();
    /// Answers each message of a customer after `delay` of real time.
    void answerAfter(std::chrono::milliseconds delay) { answerDelay_ = delay; }

    /// While set, a posted message is created and echoed, but its HTTP reply waits for `releaseReplies`.
    void holdReplies() { holdsReplies_ = true; }
    void releaseReplies();
    /// How many held replies have no client left to take them. Looks at each connection now, without waiting for the
    /// event loop to tell of a close.
    int abandonedReplies() const;
    /// While set, events wait for `releaseEvents`.
    void holdEvents() { holdsEvents_ = true; }
    void releaseEvents();
    void sendRawFrame(const QString& text);
    void dropSockets();

    /// The time of new messages, in seconds since the epoch.
    std::function<qint64()> now = QDateTime::currentSecsSinceEpoch;

private:
    void addRestRoutes();
    void acceptCable(WebSocketPeer& peer);
    const Contact* contactOf(const Request& request) const;
    Conversation* conversationOf(const Request& request);
    const Contact& createContact(const QJsonObject& details);
    Conversation& createConversation(const Contact& contact);
    void postMessage(const Exchange& exchange);
    void scheduleAnswer(int conversationId);
    QJsonObject addMessage(Conversation& conversation, QJsonObject fields, const QString& echoId = {});
    QJsonObject addAttachment(const FormPart& file);
    void broadcast(const Contact& contact, const QString& event, const QJsonObject& data);
    Conversation& newest();

    QString inbox_;
    QList<Contact> contacts_;
    QList<Conversation> conversations_;
    QList<FormPart> files_;
    /// Each cable's subscription identifier.
    QHash<WebSocketPeer*, QString> subscriptions_;
    int lastId_ = 0;
    std::optional<std::chrono::milliseconds> answerDelay_;
    bool holdsReplies_ = false;
    bool holdsEvents_ = false;
    QList<std::pair<Exchange, Reply>> heldReplies_;
    QList<std::pair<WebSocketPeer*, QString>> heldEvents_;
    QObject timers_;
    HttpServer http_;
};

} // namespace zz::sandbox
