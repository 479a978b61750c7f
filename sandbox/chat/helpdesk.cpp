#include "sandbox/chat/helpdesk.h"

#include <QJsonDocument>
#include <QTcpSocket>
#include <QTimer>
#include <QUuid>

namespace zz::sandbox {
namespace {

constexpr int customerType = 0;
constexpr int operatorType = 1;

QByteArray bytesOf(const auto& json) {
    return QJsonDocument(json).toJson(QJsonDocument::Compact);
}

QJsonObject objectOf(const QByteArray& bytes) {
    return QJsonDocument::fromJson(bytes).object();
}

Reply notFound() {
    return Reply::json(R"({"error":"Resource could not be found"})", 404);
}

QString newSecret() {
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

QJsonObject jsonOf(const Helpdesk::Contact& contact) {
    return {{"id", contact.id},
            {"source_id", contact.sourceId},
            {"pubsub_token", contact.token},
            {"name", contact.details.value("name").toString("Guest")},
            {"email", contact.details.value("email")}};
}

QJsonArray messagesOf(const Helpdesk::Conversation& conversation) {
    QJsonArray messages;
    for (const QJsonObject& message : conversation.messages)
        messages.append(message);
    return messages;
}

QJsonObject jsonOf(const Helpdesk::Conversation& conversation) {
    return {{"id", conversation.id},
            {"inbox_id", 1},
            {"messages", messagesOf(conversation)},
            {"contact", QJsonObject{{"id", conversation.contact.id}}}};
}

QJsonObject operatorMessage(const QString& text) {
    return {{"content", text},
            {"message_type", operatorType},
            {"sender", QJsonObject{{"id", 900}, {"name", "Olivia"}, {"thumbnail", ""}}}};
}

} // namespace

Helpdesk::Helpdesk(ServerOptions options, QString inbox) : inbox_(std::move(inbox)), http_(std::move(options)) {
    addRestRoutes();
    http_.routeWebSocket("/cable", [this](WebSocketPeer& peer) { acceptCable(peer); });
    http_.route("GET", "/files/{index}/{name}", [this](const Request& request) {
        const int index = request.parameters["index"].toInt();
        if (index < 0 || index >= files_.size())
            return notFound();
        return Reply{.headers = {{"Content-Type", files_[index].contentType}}, .body = files_[index].content};
    });
}

void Helpdesk::addRestRoutes() {
    http_.route("POST", contactsPattern, [this](const Request& request) {
        if (request.parameters["inbox"] != inbox_)
            return notFound();
        return Reply::json(bytesOf(jsonOf(createContact(objectOf(request.body)))));
    });
    http_.route("GET", contactPattern, [this](const Request& request) {
        const Contact* contact = contactOf(request);
        return contact ? Reply::json(bytesOf(jsonOf(*contact))) : notFound();
    });
    http_.route("POST", conversationsPattern, [this](const Request& request) {
        const Contact* contact = contactOf(request);
        return contact ? Reply::json(bytesOf(jsonOf(createConversation(*contact)))) : notFound();
    });
    http_.route("GET", conversationsPattern, [this](const Request& request) {
        const Contact* contact = contactOf(request);
        if (!contact)
            return notFound();
        QJsonArray list;
        for (const Conversation& conversation : std::as_const(conversations_)) {
            if (conversation.contact.id == contact->id)
                list.append(jsonOf(conversation));
        }
        return Reply::json(bytesOf(list));
    });
    http_.route("GET", messagesPattern, [this](const Request& request) {
        const Conversation* conversation = conversationOf(request);
        return conversation ? Reply::json(bytesOf(messagesOf(*conversation))) : notFound();
    });
    http_.routeDeferred("POST", messagesPattern, [this](const Exchange& exchange) { postMessage(exchange); });
}

void Helpdesk::acceptCable(WebSocketPeer& peer) {
    peer.sendText(R"({"type":"welcome"})");
    peer.onText = [this, &peer](const QString& text) {
        const QJsonObject command = objectOf(text.toUtf8());
        if (command["command"] != "subscribe")
            return;
        const QString identifier = command["identifier"].toString();
        const QJsonObject wanted = objectOf(identifier.toUtf8());
        const bool known = wanted["channel"] == "RoomChannel" &&
                           std::ranges::count(contacts_, wanted["pubsub_token"].toString(), &Contact::token) > 0;
        if (known)
            subscriptions_[&peer] = identifier;
        const QJsonObject answer{{"identifier", identifier},
                                 {"type", known ? "confirm_subscription" : "reject_subscription"}};
        peer.sendText(QString::fromUtf8(bytesOf(answer)));
    };
}

const Helpdesk::Contact* Helpdesk::contactOf(const Request& request) const {
    const auto found = std::ranges::find(contacts_, request.parameters["contact"], &Contact::sourceId);
    return request.parameters["inbox"] != inbox_ || found == contacts_.end() ? nullptr : &*found;
}

Helpdesk::Conversation* Helpdesk::conversationOf(const Request& request) {
    const Contact* contact = contactOf(request);
    const auto found = std::ranges::find(conversations_, request.parameters["conversation"].toInt(), &Conversation::id);
    return contact && found != conversations_.end() && found->contact.id == contact->id ? &*found : nullptr;
}

const Helpdesk::Contact& Helpdesk::createContact(const QJsonObject& details) {
    return contacts_.emplaceBack(Contact{++lastId_, newSecret(), newSecret(), details});
}

Helpdesk::Conversation& Helpdesk::createConversation(const Contact& contact) {
    return conversations_.emplaceBack(Conversation{++lastId_, contact});
}

void Helpdesk::postMessage(const Exchange& exchange) {
    Conversation* conversation = conversationOf(exchange.request());
    if (!conversation)
        return exchange.reply(notFound());
    QJsonObject posted = objectOf(exchange.request().body);
    QJsonArray attachments;
    for (const FormPart& part : formParts(exchange.request())) {
        if (part.name == "attachments[]")
            attachments.append(addAttachment(part));
        else
            posted[part.name] = QString::fromUtf8(part.content);
    }
    QJsonObject fields{{"content", posted.value("content")}, {"message_type", customerType}};
    if (!attachments.isEmpty())
        fields["attachments"] = attachments;
    const Reply created = Reply::json(bytesOf(addMessage(*conversation, fields, posted.value("echo_id").toString())));
    if (holdsReplies_)
        heldReplies_.append({exchange, created});
    else
        exchange.reply(created);
    if (answerDelay_)
        scheduleAnswer(conversation->id);
}

void Helpdesk::scheduleAnswer(int conversationId) {
    QTimer::singleShot(*answerDelay_, &timers_, [this, conversationId] {
        addMessage(*std::ranges::find(conversations_, conversationId, &Conversation::id),
                   operatorMessage("Thank you for writing. I am looking into it."));
    });
}

QJsonObject Helpdesk::addMessage(Conversation& conversation, QJsonObject fields, const QString& echoId) {
    QJsonObject message{{"id", ++lastId_},
                        {"content_type", "text"},
                        {"content_attributes", QJsonObject()},
                        {"created_at", now()},
                        {"conversation_id", conversation.id}};
    for (auto field = fields.begin(); field != fields.end(); ++field)
        message[field.key()] = field.value();
    conversation.messages.append(message);
    QJsonObject payload = message;
    if (!echoId.isEmpty())
        payload["echo_id"] = echoId;
    broadcast(conversation.contact, "message.created", payload);
    return message;
}

QJsonObject Helpdesk::addAttachment(const FormPart& file) {
    files_.append(file);
    const QString name = QString::fromLatin1(QUrl::toPercentEncoding(file.fileName));
    return {{"data_url", http_.url("/files/" + QString::number(files_.size() - 1) + '/' + name)},
            {"file_type", file.contentType.startsWith("image/") ? "image" : "file"},
            {"file_size", file.content.size()}};
}

void Helpdesk::broadcast(const Contact& contact, const QString& event, const QJsonObject& data) {
    for (WebSocketPeer* peer : subscribers()) {
        const QString identifier = subscriptions_[peer];
        if (!identifier.contains(contact.token))
            continue;
        const QString frame = QString::fromUtf8(bytesOf(
            QJsonObject{{"identifier", identifier}, {"message", QJsonObject{{"event", event}, {"data", data}}}}));
        if (holdsEvents_)
            heldEvents_.append({peer, frame});
        else
            peer->sendText(frame);
    }
}

Helpdesk::Conversation& Helpdesk::newest() {
    if (conversations_.isEmpty())
        throw std::logic_error("the helpdesk has no conversation yet");
    return conversations_.last();
}

QStringList Helpdesk::transcript() const {
    QStringList contents;
    for (const QJsonObject& message : conversations_.value(conversations_.size() - 1).messages)
        contents.append(message["content"].toString());
    return contents;
}

QList<WebSocketPeer*> Helpdesk::subscribers() const {
    QList<WebSocketPeer*> peers = http_.webSockets();
    peers.removeIf([this](WebSocketPeer* peer) { return !peer->isOpen() || !subscriptions_.contains(peer); });
    return peers;
}

Helpdesk::Contact Helpdesk::addCustomer() {
    return createConversation(createContact({})).contact;
}

int Helpdesk::customerSays(const QString& text) {
    return addMessage(newest(), {{"content", text}, {"message_type", customerType}}).value("id").toInt();
}

int Helpdesk::reply(const QString& text, const QJsonObject& overrides) {
    QJsonObject fields = operatorMessage(text);
    for (auto field = overrides.begin(); field != overrides.end(); ++field)
        fields[field.key()] = field.value();
    return addMessage(newest(), fields).value("id").toInt();
}

int Helpdesk::replyWithFile(const QString& fileName, const QString& contentType, const QByteArray& content) {
    return reply({}, {{"attachments", QJsonArray{addAttachment({{}, fileName, contentType, content})}}});
}

void Helpdesk::update(int messageId, const QString& text) {
    for (QJsonObject& message : newest().messages) {
        if (message.value("id") == messageId) {
            message["content"] = text;
            broadcast(newest().contact, "message.updated", message);
        }
    }
}

void Helpdesk::resolve() {
    broadcast(newest().contact, "conversation.status_changed", {{"id", newest().id}, {"status", "resolved"}});
}

void Helpdesk::forgetContacts() {
    contacts_.clear();
}

void Helpdesk::releaseReplies() {
    holdsReplies_ = false;
    for (const auto& [exchange, created] : std::exchange(heldReplies_, {}))
        exchange.reply(created);
}

int Helpdesk::abandonedReplies() const {
    return int(std::ranges::count_if(heldReplies_, [](const auto& held) {
        const Exchange& exchange = held.first;
        if (exchange.isOpen())
            exchange.socket()->waitForReadyRead(0);
        return !exchange.isOpen();
    }));
}

void Helpdesk::releaseEvents() {
    holdsEvents_ = false;
    for (const auto& [peer, frame] : std::exchange(heldEvents_, {}))
        peer->sendText(frame);
}

void Helpdesk::sendRawFrame(const QString& text) {
    for (WebSocketPeer* peer : subscribers())
        peer->sendText(text);
}

void Helpdesk::dropSockets() {
    for (WebSocketPeer* peer : subscribers())
        peer->drop();
}

} // namespace zz::sandbox
