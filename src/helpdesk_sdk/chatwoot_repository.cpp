#include "helpdesk_sdk/chatwoot_repository.h"

namespace zz::helpdesk {
namespace {

constexpr Duration presenceInterval = 30s;

/// Takes a copy, because the call may dispose the client and so replace the callbacks.
void notify(const auto callback, const auto&... arguments) {
    if (callback)
        callback(arguments...);
}

const ChatwootEventMessageData& payloadOf(const ChatwootEventMessage& message) {
    if (!message.data)
        throw FormatException("the event has no payload");
    return *message.data;
}

} // namespace

ChatwootRepository::ChatwootRepository(ChatServer server, std::shared_ptr<LocalStorage> storage,
                                       ChatwootCallbacks callbacks, Diagnostics diagnostics)
    : server_(std::move(server)), storage_(std::move(storage)), service_(server_, storage_),
      callbacks_(std::move(callbacks)), diagnostics_(std::move(diagnostics)) {}

Task<> ChatwootRepository::initialize(std::optional<ChatwootUser> user) {
    const auto self = shared_from_this();
    const int generation = storage_->generation();
    try {
        if (user)
            co_await storage_->userDao->saveUser(*user);
        if (storage_->contactDao->getContact())
            co_await refreshIdentity(generation);
    } catch (const ChatwootClientException& failure) {
        notify(callbacks_.onError, failure);
    }
    listenForEvents();
}

Task<> ChatwootRepository::refreshIdentity(int generation) {
    const auto self = shared_from_this();
    const ChatwootContact contact = co_await service_.getContact();
    if (storage_->generation() != generation)
        co_return;
    detach(reportingFailure(storage_->contactDao->saveContact(contact)));

    const auto stored = storage_->conversationDao->getConversation();
    if (!stored)
        co_return;
    const QList<ChatwootConversation> conversations = co_await service_.getConversations();
    const auto fresh = std::ranges::find(conversations, stored->id, &ChatwootConversation::id);
    if (stillHolds(stored->id, generation))
        detach(reportingFailure(
            storage_->conversationDao->saveConversation(fresh == conversations.end() ? *stored : *fresh)));
}

void ChatwootRepository::getPersistedMessages() {
    if (const QList<ChatwootMessage> messages = storage_->messagesDao->getMessages(); !messages.isEmpty())
        notify(callbacks_.onStoredMessagesLoaded, messages);
}

Task<> ChatwootRepository::getMessages() {
    const auto self = shared_from_this();
    const int generation = storage_->generation();
    const auto conversationId = storedConversationId();
    QList<ChatwootMessage> messages;
    try {
        if (conversationId)
            messages = co_await service_.getAllMessages();
    } catch (const ChatwootClientException& failure) {
        co_return notify(callbacks_.onError, failure);
    }
    if (stillHolds(conversationId, generation))
        co_await reportingFailure(storage_->messagesDao->saveAllMessages(messages));
    notify(callbacks_.onMessagesLoaded, messages);
}

Task<> ChatwootRepository::sendMessage(ChatwootNewMessageRequest request) {
    return completeSend(service_.createMessage(request), request.echoId);
}

Task<> ChatwootRepository::sendMessageWithAttachments(ChatwootNewMessageRequest request, QStringList filePaths) {
    return completeSend(service_.createMessageWithAttachments(request, std::move(filePaths)), request.echoId);
}

Task<> ChatwootRepository::completeSend(Task<ChatwootMessage> posting, QString echoId) {
    const auto self = shared_from_this();
    const int generation = storage_->generation();
    ChatwootMessage message;
    try {
        message = co_await posting;
    } catch (const ChatwootClientException& cause) {
        ChatwootClientException failure = cause;
        failure.echoId = echoId;
        co_return notify(callbacks_.onError, failure);
    } catch (const Cancelled&) {
        diagnostics_.note("chat send " + echoId + " stopped");
        throw;
    }
    // The server has it, so it is sent whatever the disk says.
    if (stillHolds(message.conversationId, generation))
        co_await reportingFailure(storage_->messagesDao->saveMessage(message));
    notify(callbacks_.onMessageSent, message, echoId);
    listenForEvents();
}

std::optional<qint64> ChatwootRepository::storedConversationId() const {
    const auto conversation = storage_->conversationDao->getConversation();
    return conversation ? std::optional(conversation->id) : std::nullopt;
}

bool ChatwootRepository::stillHolds(std::optional<qint64> conversationId, int generation) const {
    return conversationId && storage_->generation() == generation && storedConversationId() == conversationId;
}

Task<> ChatwootRepository::reportingFailure(Task<> write) const {
    const auto failure = diagnostics_.failure;
    if (const auto written = co_await attempt(write); !written)
        failure("Chat store write failed", written.error());
}

void ChatwootRepository::listenForEvents() {
    if (disposed_ || cable_)
        return;
    const auto contact = storage_->contactDao->getContact();
    if (!contact || !contact->pubsubToken)
        return;
    cableGeneration_ = storage_->generation();
    cable_ = std::make_unique<Cable>(server_, diagnostics_, [this](const ChatwootEvent& event) { handleEvent(event); });
    detach(cable_->startWebSocketConnection(*contact->pubsubToken), "chat cable");
}

void ChatwootRepository::sendAction(ChatwootActionType action) {
    if (cable_)
        cable_->sendAction(storage_->contactDao->getContact().value_or(ChatwootContact()).pubsubToken.value_or(""),
                           action);
}

void ChatwootRepository::dispose() {
    disposed_ = true;
    storage_->dispose();
    callbacks_ = {};
    presenceTimer_.cancel();
    cable_.reset();
}

void ChatwootRepository::handleEvent(const ChatwootEvent& event) {
    const auto self = shared_from_this();
    if (event.type)
        handleSignal(*event.type);
    else if (!event.message || !handleMessageEvent(*event.message, event.name))
        diagnostics_.note("chatwoot unknown event: " + event.name);
}

void ChatwootRepository::handleSignal(ChatwootEventType type) {
    switch (type) {
    case ChatwootEventType::welcome:
        return notify(callbacks_.onWelcome);
    case ChatwootEventType::ping:
        return notify(callbacks_.onPing);
    case ChatwootEventType::confirmSubscription:
        sendAction();
        presenceTimer_ = server_.clock().every(presenceInterval, [this] { sendAction(); });
        return notify(callbacks_.onSubscriptionConfirmed);
    }
}

bool ChatwootRepository::handleMessageEvent(const ChatwootEventMessage& message, const QString& name) {
    if (!message.event)
        return false;
    switch (*message.event) {
    case ChatwootEventMessageType::messageCreated: {
        diagnostics_.note("here comes message: " + name);
        const ChatwootMessage created = storePushed(payloadOf(message));
        if (created.isFromOperator())
            notify(callbacks_.onMessageReceived, created);
        else
            notify(callbacks_.onMessageDelivered, created, message.data->echoId.value_or(QString::number(created.id)));
        break;
    }
    case ChatwootEventMessageType::messageUpdated:
        diagnostics_.note("here comes the updated message: " + name);
        notify(callbacks_.onMessageUpdated, storePushed(payloadOf(message)));
        break;
    case ChatwootEventMessageType::conversationTypingOn:
        notify(callbacks_.onTypingStarted);
        break;
    case ChatwootEventMessageType::conversationTypingOff:
        notify(callbacks_.onTypingStopped);
        break;
    case ChatwootEventMessageType::conversationStatusChanged:
        return message.data && handleStatusChange(*message.data);
    case ChatwootEventMessageType::presenceUpdate:
        payloadOf(message);
        break;
    }
    return true;
}

ChatwootMessage ChatwootRepository::storePushed(const ChatwootEventMessageData& data) {
    ChatwootMessage message = data.getMessage();
    // The cable carries every conversation of the contact, a resolved one too; only the stored one's are kept.
    const bool ofStoredConversation = !message.conversationId || message.conversationId == storedConversationId();
    if (storage_->generation() == cableGeneration_ && ofStoredConversation)
        detach(reportingFailure(storage_->messagesDao->saveMessage(message)));
    return message;
}

bool ChatwootRepository::handleStatusChange(const ChatwootEventMessageData& data) {
    if (data.status != "resolved" || data.id != storedConversationId().value_or(0))
        return false;
    detach(reportingFailure(storage_->conversationDao->deleteConversation()));
    detach(reportingFailure(storage_->messagesDao->clear()));
    notify(callbacks_.onConversationResolved);
    return true;
}

} // namespace zz::helpdesk
