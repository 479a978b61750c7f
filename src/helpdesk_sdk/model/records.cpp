#include "helpdesk_sdk/model/records.h"

#include "helpdesk_sdk/model/json_fields.h"

#include <QDateTime>

namespace zz::helpdesk {
namespace {

/// The end of the year 9999, beyond which the stored form would grow wider.
constexpr qint64 lastSecond = 253'402'300'799;

QString creationText(const Json& json) {
    if (const auto seconds = asInteger(json); seconds && *seconds >= -lastSecond && *seconds <= lastSecond)
        return QLocale::c().toString(QDateTime::fromSecsSinceEpoch(*seconds), u"yyyy-MM-dd HH:mm:ss.zzz");
    return json.is_string() ? *asText(json) : QString::fromUtf8(dumpJson(json));
}

} // namespace

ChatwootContact ChatwootContact::fromJson(const Json& json) {
    const JsonFields fields(json);
    return {.id = fields.requiredNumber("id"),
            .sourceId = fields.text("source_id"),
            .pubsubToken = fields.text("pubsub_token"),
            .name = fields.text("name"),
            .email = fields.text("email")};
}

Json ChatwootContact::toJson() const {
    return {{"id", id},
            {"source_id", orNull(sourceId)},
            {"pubsub_token", orNull(pubsubToken)},
            {"name", orNull(name)},
            {"email", orNull(email)}};
}

ChatwootEventMessageUser ChatwootEventMessageUser::fromJson(const Json& json) {
    const JsonFields fields(json);
    return {.avatarUrl = fields.text("avatar_url"),
            .id = fields.number("id"),
            .name = fields.text("name"),
            .thumbnail = fields.text("thumbnail")};
}

Json ChatwootEventMessageUser::toJson() const {
    return {{"avatar_url", orNull(avatarUrl)},
            {"id", orNull(id)},
            {"name", orNull(name)},
            {"thumbnail", orNull(thumbnail)}};
}

ChatwootMessage ChatwootMessage::fromJson(const Json& json) {
    const JsonFields fields(json);
    return {.id = fields.id("id"),
            .content = fields.text("content"),
            .messageType = fields.id("message_type"),
            .contentType = fields.text("content_type"),
            .contentAttributes = fields.any("content_attributes"),
            .createdAt = creationText(fields.any("created_at")),
            .conversationId = fields.id("conversation_id"),
            .attachments = fields.array("attachments"),
            .sender = fields.record<ChatwootEventMessageUser>("sender")};
}

Json ChatwootMessage::toJson() const {
    return {{"id", id},
            {"content", orNull(content)},
            {"message_type", orNull(messageType)},
            {"content_type", orNull(contentType)},
            {"content_attributes", contentAttributes},
            {"created_at", createdAt},
            {"conversation_id", orNull(conversationId)},
            {"attachments", attachments},
            {"sender", orNull(sender)}};
}

ChatwootConversation ChatwootConversation::fromJson(const Json& json) {
    const JsonFields fields(json);
    return {.id = fields.requiredNumber("id"),
            .inboxId = fields.requiredNumber("inbox_id"),
            .messages = recordsFromJson<ChatwootMessage>(fields.any("messages")),
            .contact = ChatwootContact::fromJson(fields.any("contact"))};
}

Json ChatwootConversation::toJson() const {
    Json written = Json::array();
    for (const ChatwootMessage& message : messages)
        written.push_back(message.toJson());
    return {{"id", id}, {"inbox_id", inboxId}, {"messages", std::move(written)}, {"contact", contact.toJson()}};
}

Json ChatwootUser::toJson() const {
    return {{"identifier", orNull(identifier)},
            {"identifier_hash", orNull(identifierHash)},
            {"name", orNull(name)},
            {"email", orNull(email)},
            {"avatar_url", orNull(avatarUrl)},
            {"custom_attributes", customAttributes}};
}

Json ChatwootNewMessageRequest::toJson() const {
    return {{"content", content}, {"echo_id", echoId}};
}

} // namespace zz::helpdesk
