#include "helpdesk_sdk/model/events.h"

#include "helpdesk_sdk/model/json_fields.h"

namespace zz::helpdesk {
namespace {

constexpr int longestEventName = 64;

// Each in the order of its enum.
constexpr std::array typeNames{"welcome", "ping", "confirm_subscription"};
constexpr std::array eventNames{"conversation.typing_on", "conversation.typing_off", "presence.update",
                                "message.created",        "message.updated",         "conversation.status_changed"};
constexpr std::array actionNames{"update_presence"};

template <class Enum> std::optional<Enum> named(const std::optional<QString>& name, const auto& names) {
    const auto found = std::ranges::find_if(names, [&](const char* known) { return name == QLatin1String(known); });
    return found == names.end() ? std::nullopt : std::optional(Enum(found - names.begin()));
}

} // namespace

ChatwootEventMessageData ChatwootEventMessageData::fromJson(const Json& json) {
    const JsonFields fields(json);
    return {.accountId = fields.number("account_id"),
            .attachments = fields.array("attachments"),
            .content = fields.text("content"),
            .contentAttributes = fields.any("content_attributes"),
            .contentType = fields.text("content_type"),
            .conversationId = fields.number("conversation_id"),
            .createdAt = fields.any("created_at"),
            .echoId = fields.text("echo_id"),
            .externalSourceIds = fields.any("external_source_ids"),
            .id = fields.number("id"),
            .inboxId = fields.number("inbox_id"),
            .messageType = fields.number("message_type"),
            .isPrivate = fields.flag("private"),
            .sender = fields.record<ChatwootEventMessageUser>("sender"),
            .senderId = fields.number("sender_id"),
            .sourceId = fields.text("source_id"),
            .status = fields.text("status"),
            .updatedAt = fields.any("updated_at"),
            .conversation = fields.any("conversation"),
            .user = fields.record<ChatwootEventMessageUser>("user"),
            .users = fields.any("users")};
}

Json ChatwootEventMessageData::toJson() const {
    return {{"account_id", orNull(accountId)},
            {"attachments", attachments},
            {"content", orNull(content)},
            {"content_attributes", contentAttributes},
            {"content_type", orNull(contentType)},
            {"conversation_id", orNull(conversationId)},
            {"created_at", createdAt},
            {"echo_id", orNull(echoId)},
            {"external_source_ids", externalSourceIds},
            {"id", orNull(id)},
            {"inbox_id", orNull(inboxId)},
            {"message_type", orNull(messageType)},
            {"private", orNull(isPrivate)},
            {"sender", orNull(sender)},
            {"sender_id", orNull(senderId)},
            {"source_id", orNull(sourceId)},
            {"status", orNull(status)},
            {"updated_at", updatedAt},
            {"conversation", conversation},
            {"user", orNull(user)},
            {"users", users}};
}

ChatwootEventMessage ChatwootEventMessage::fromJson(const Json& json) {
    // A ping carries the server's time here.
    if (json.is_number() || json.is_string())
        return {};
    const JsonFields fields(json);
    return {.data = fields.record<ChatwootEventMessageData>("data"),
            .event = named<ChatwootEventMessageType>(fields.text("event"), eventNames)};
}

ChatwootEvent ChatwootEvent::fromJson(const Json& json) {
    const JsonFields fields(json);
    const auto type = fields.text("type");
    const QString name = asText(member(fields.any("message"), "event")).value_or(type.value_or(QString()));
    return {.type = named<ChatwootEventType>(type, typeNames),
            .identifier = fields.text("identifier"),
            .message = fields.record<ChatwootEventMessage>("message"),
            .name = name.left(longestEventName).simplified()};
}

Json ChatwootActionData::toJson() const {
    return {{"action", actionNames.at(size_t(action))}};
}

Json ChatwootAction::toJson() const {
    return {{"identifier", identifier}, {"command", command}, {"data", data.toJson()}};
}

ChatwootEvent ChatwootEvent::fromFrame(const QString& frame) {
    const auto json = parseJson(frame.toUtf8());
    if (!json)
        throw FormatException("the frame is not JSON");
    return fromJson(*json);
}

} // namespace zz::helpdesk
