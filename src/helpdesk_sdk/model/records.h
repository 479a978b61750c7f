/// The records that the client exchanges with the chat server and keeps in its store. `fromJson` gives a whole record
/// or throws `FormatException`; `toJson` writes every key, with null for what is absent.
#pragma once

#include "base/json.h"

#include <QList>

namespace zz::helpdesk {

/// The message type of what an operator wrote. Every other type counts as the user's own.
inline constexpr qint64 operatorMessageType = 1;

struct ChatwootContact {
    qint64 id = 0;
    /// Stands in every path, and is all that is needed to read the conversation: a secret.
    std::optional<QString> sourceId = {};
    /// Subscribes the cable to this contact's events: a secret.
    std::optional<QString> pubsubToken = {};
    std::optional<QString> name = {};
    std::optional<QString> email = {};

    static ChatwootContact fromJson(const Json& json);
    Json toJson() const;
    bool operator==(const ChatwootContact&) const = default;
};

/// The sender of a message.
struct ChatwootEventMessageUser {
    std::optional<QString> avatarUrl = {};
    std::optional<qint64> id = {};
    std::optional<QString> name = {};
    std::optional<QString> thumbnail = {};

    static ChatwootEventMessageUser fromJson(const Json& json);
    Json toJson() const;
    bool operator==(const ChatwootEventMessageUser&) const = default;
};

struct ChatwootMessage {
    qint64 id = 0;
    std::optional<QString> content = {};
    std::optional<qint64> messageType = {};
    std::optional<QString> contentType = {};
    Json contentAttributes = {};
    /// Local time as "2026-01-15 12:00:00.000", which sorts as text; or whatever else the server sent.
    QString createdAt = {};
    std::optional<qint64> conversationId = {};
    /// An array of the server's objects, or null.
    Json attachments = {};
    std::optional<ChatwootEventMessageUser> sender = {};

    bool isFromOperator() const { return messageType == operatorMessageType; }

    static ChatwootMessage fromJson(const Json& json);
    Json toJson() const;
    bool operator==(const ChatwootMessage&) const = default;
};

struct ChatwootConversation {
    qint64 id = 0;
    qint64 inboxId = 0;
    QList<ChatwootMessage> messages = {};
    ChatwootContact contact = {};

    static ChatwootConversation fromJson(const Json& json);
    Json toJson() const;
    bool operator==(const ChatwootConversation&) const = default;
};

/// The person behind the chat, as the app describes them.
struct ChatwootUser {
    std::optional<QString> identifier = {};
    std::optional<QString> identifierHash = {};
    std::optional<QString> name = {};
    std::optional<QString> email = {};
    std::optional<QString> avatarUrl = {};
    /// An object, or null.
    Json customAttributes = {};

    Json toJson() const;
    bool operator==(const ChatwootUser&) const = default;
};

struct ChatwootNewMessageRequest {
    QString content;
    /// Made by the sender, to match the server's copy with the message that is shown meanwhile.
    QString echoId;

    Json toJson() const;
};

} // namespace zz::helpdesk
