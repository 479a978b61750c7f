/// The frames of the cable: the events that arrive and the presence command that leaves.
#pragma once

#include "helpdesk_sdk/model/records.h"

namespace zz::helpdesk {

enum class ChatwootEventType { welcome, ping, confirmSubscription };

enum class ChatwootEventMessageType {
    conversationTypingOn,
    conversationTypingOff,
    presenceUpdate,
    messageCreated,
    messageUpdated,
    conversationStatusChanged,
};

/// The payload of an event. Which fields it has depends on the event.
struct ChatwootEventMessageData {
    std::optional<qint64> accountId;
    Json attachments;
    std::optional<QString> content;
    Json contentAttributes;
    std::optional<QString> contentType;
    std::optional<qint64> conversationId;
    Json createdAt;
    std::optional<QString> echoId;
    Json externalSourceIds;
    /// The message's id, but in a status change the conversation's.
    std::optional<qint64> id;
    std::optional<qint64> inboxId;
    std::optional<qint64> messageType;
    std::optional<bool> isPrivate;
    std::optional<ChatwootEventMessageUser> sender;
    std::optional<qint64> senderId;
    std::optional<QString> sourceId;
    std::optional<QString> status;
    Json updatedAt;
    Json conversation;
    std::optional<ChatwootEventMessageUser> user;
    Json users;

    /// Throws `FormatException` unless the payload has an id, a message type and a conversation.
    ChatwootMessage getMessage() const { return ChatwootMessage::fromJson(toJson()); }

    static ChatwootEventMessageData fromJson(const Json& json);
    Json toJson() const;
};

struct ChatwootEventMessage {
    std::optional<ChatwootEventMessageData> data;
    std::optional<ChatwootEventMessageType> event;

    static ChatwootEventMessage fromJson(const Json& json);
};

struct ChatwootEvent {
    std::optional<ChatwootEventType> type;
    /// Holds the contact's token.
    std::optional<QString> identifier;
    std::optional<ChatwootEventMessage> message;
    /// What the server calls the event, known or not: all that a log may say of a frame.
    QString name;

    static ChatwootEvent fromJson(const Json& json);
    /// A frame as the cable receives it. Throws `FormatException` for one that is not JSON or does not read.
    static ChatwootEvent fromFrame(const QString& frame);
};

enum class ChatwootActionType { updatePresence };

struct ChatwootActionData {
    ChatwootActionType action = ChatwootActionType::updatePresence;

    Json toJson() const;
};

struct ChatwootAction {
    /// The subscription's identifier, itself a JSON text.
    QString identifier;
    QString command = "message";
    ChatwootActionData data = {};

    Json toJson() const;
};

} // namespace zz::helpdesk
