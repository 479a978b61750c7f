#include "features/support/notifier/chat_session.h"

namespace zz {
namespace {

using namespace helpdesk;
using Status = ChatMessage::Status;

QList<ChatMessage> converted(const QList<ChatwootMessage>& messages) {
    QList<ChatMessage> shown;
    shown.reserve(messages.size());
    std::ranges::transform(messages, std::back_inserter(shown), chatMessageOf);
    return shown;
}

ChatMessage echoed(const ChatwootMessage& message, const QString& echoId, Status status) {
    ChatMessage shown = chatMessageOf(message);
    shown.id = echoId;
    shown.status = status;
    return shown;
}

/// The callbacks that the client holds must find the session alive.
template <class F> auto whileAlive(const ChatSession* session, F callback) {
    return [lives = Guard(session), callback](const auto&... arguments) {
        if (lives)
            callback(arguments...);
    };
}

} // namespace

ChatSession::ChatSession(ChatEnvironment chat, std::optional<ChatwootUser> user, Listener listener)
    : chat_(std::move(chat)), listener_(std::move(listener)) {
    detach(start(std::move(user)), "support chat");
}

Task<> ChatSession::start(std::optional<ChatwootUser> user) {
    const auto created = co_await attempt(ChatwootClient::create(chat_, callbacks(), std::move(user)));
    if (!created) {
        listener_.onError({errorText(created.error()), ChatwootClientExceptionType::createClientFailed});
        co_return chat_.diagnostics.note("chatwoot client failed with error " + errorText(created.error()));
    }
    client_ = *created;
    listener_.onChanged();
    // Not awaited: this frame shares the client, which must go with the session.
    client_->loadMessages().whenDone([failure = chat_.diagnostics.failure](const Task<>& done) {
        if (done.error() && !errorAs<Cancelled>(done.error()))
            failure("Chat history failed to load", done.error());
    });
}

ChatwootCallbacks ChatSession::callbacks() {
    const auto guarded = [this](auto callback) { return whileAlive(this, callback); };
    return {
        .onMessageReceived = guarded([this](const ChatwootMessage& message) { add(chatMessageOf(message)); }),
        .onMessageUpdated = guarded([this](const ChatwootMessage& message) {
            timeline_.update(chatMessageOf(message));
            listener_.onChanged();
        }),
        .onMessageSent = guarded([this](const ChatwootMessage& message, const QString& echoId) {
            add(echoed(message, echoId, Status::delivered));
        }),
        .onMessageDelivered = guarded([this](const ChatwootMessage& message, const QString& echoId) {
            add(echoed(message, echoId, Status::seen));
        }),
        .onStoredMessagesLoaded = guarded([this](const QList<ChatwootMessage>& messages) {
            timeline_.showStored(converted(messages));
            listener_.onChanged();
        }),
        .onMessagesLoaded = guarded([this](const QList<ChatwootMessage>& messages) {
            timeline_.merge(converted(messages), now());
            listener_.onChanged();
        }),
        .onConversationResolved = guarded([this] { listener_.onResolved(); }),
        .onError = guarded([this](const ChatwootClientException& error) { fail(error); }),
    };
}

void ChatSession::sendText(const QString& text) {
    const ChatMessage message = outgoingText(text, now());
    add(message);
    detach(transmit(message), "support chat send");
}

void ChatSession::sendFile(const QString& path, qint64 size) {
    const ChatMessage message = outgoingFile(path, size, now());
    add(message);
    detach(transmit(message), "support chat send");
}

void ChatSession::resend(const ChatMessage& message) {
    const auto shown = std::ranges::find(messages(), message.id, &ChatMessage::id);
    if (shown == messages().end() || shown->status != Status::error)
        return;
    setStatus(message.id, Status::sending);
    detach(transmit(message), "support chat send");
}

Task<> ChatSession::transmit(ChatMessage message) {
    if (!client_)
        co_return setStatus(message.id, Status::error);
    const auto sent = co_await attempt(message.isLocal ? client_->sendMessageWithAttachments(message.id, {message.uri})
                                                       : client_->sendMessage(message.text, message.id));
    if (!sent) {
        setStatus(message.id, Status::error);
        chat_.diagnostics.failure("Chat send failed", sent.error());
    }
}

void ChatSession::addNotice(const QString& text, ChatAuthor author) {
    add({.id = newRandomId(), .status = Status::delivered, .author = std::move(author), .text = text});
}

void ChatSession::add(ChatMessage message) {
    timeline_.add(std::move(message));
    listener_.onChanged();
}

void ChatSession::setStatus(const QString& id, Status status) {
    timeline_.setStatus(id, status);
    listener_.onChanged();
}

void ChatSession::fail(const ChatwootClientException& error) {
    if (error.echoId)
        setStatus(*error.echoId, Status::error);
    chat_.diagnostics.note("Ooops! Something went wrong. Error Cause: " + error.message());
    listener_.onError(error);
}

qint64 ChatSession::now() const {
    return std::chrono::floor<std::chrono::milliseconds>(chat_.server.clock().wallTime().time_since_epoch()).count();
}

} // namespace zz
