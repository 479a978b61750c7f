#include "helpdesk_sdk/store/record_layouts.h"

#include "helpdesk_sdk/model/json_fields.h"

namespace zz::helpdesk {
namespace {

constexpr size_t headerSize = 2;

/// The fields are numbered from 0 in the order given.
template <class... Fields> Json recordOf(int typeId, Fields... fields) {
    Json record = Json::array({typeId, sizeof...(Fields)});
    int number = 0;
    ((record.push_back(number++), record.push_back(std::move(fields))), ...);
    return record;
}

class StoredFields {
public:
    StoredFields(int typeId, const Json& record) : record_(record) {
        if (!record.is_array() || record.size() < headerSize || record[0] != typeId)
            throw FormatException("stored record's type");
        const qint64 count = asInteger(record[1]).value_or(-1);
        if (count < 0 || size_t(count) > (record.size() - headerSize) / 2)
            throw FormatException("stored record's length");
        end_ = headerSize + 2 * size_t(count);
    }

    const Json& any(int number) const {
        static const Json absent;
        for (size_t i = headerSize; i < end_; i += 2) {
            if (record_[i] == number)
                return record_[i + 1];
        }
        return absent;
    }

    std::optional<QString> text(int number) const { return asText(ofKind(number, any(number).is_string())); }
    std::optional<qint64> integer(int number) const {
        return asInteger(ofKind(number, any(number).is_number_integer()));
    }
    const Json& list(int number) const { return ofKind(number, any(number).is_array()); }
    const Json& map(int number) const { return ofKind(number, any(number).is_object()); }

private:
    const Json& ofKind(int number, bool isRightKind) const {
        if (!isRightKind && !any(number).is_null())
            throw FormatException("stored field " + QString::number(number));
        return any(number);
    }

    const Json& record_;
    size_t end_ = 0;
};

template <class T> T required(std::optional<T> value) {
    if (!value)
        throw FormatException("stored record lacks a field");
    return *std::move(value);
}

} // namespace

template <> Json ChatwootContactAdapter::write(const ChatwootContact& record) {
    return recordOf(typeId, record.id, orNull(record.sourceId), orNull(record.pubsubToken), orNull(record.name),
                    orNull(record.email));
}

template <> ChatwootContact ChatwootContactAdapter::read(const Json& stored) {
    const StoredFields fields(typeId, stored);
    return {.id = required(fields.integer(0)),
            .sourceId = fields.text(1),
            .pubsubToken = fields.text(2),
            .name = fields.text(3),
            .email = fields.text(4)};
}

template <> Json ChatwootConversationAdapter::write(const ChatwootConversation& record) {
    Json messages = Json::array();
    for (const ChatwootMessage& message : record.messages)
        messages.push_back(ChatwootMessageAdapter::write(message));
    return recordOf(typeId, record.id, record.inboxId, std::move(messages),
                    ChatwootContactAdapter::write(record.contact));
}

template <> ChatwootConversation ChatwootConversationAdapter::read(const Json& stored) {
    const StoredFields fields(typeId, stored);
    if (fields.list(2).is_null())
        throw FormatException("stored conversation lacks its messages");
    QList<ChatwootMessage> messages;
    for (const Json& message : fields.list(2))
        messages.append(ChatwootMessageAdapter::read(message));
    return {.id = required(fields.integer(0)),
            .inboxId = required(fields.integer(1)),
            .messages = std::move(messages),
            .contact = ChatwootContactAdapter::read(fields.any(3))};
}

template <> Json ChatwootMessageAdapter::write(const ChatwootMessage& record) {
    return recordOf(typeId, record.id, orNull(record.content), orNull(record.messageType), orNull(record.contentType),
                    record.contentAttributes, record.createdAt, orNull(record.conversationId), record.attachments,
                    record.sender ? ChatwootEventMessageUserAdapter::write(*record.sender) : Json());
}

template <> ChatwootMessage ChatwootMessageAdapter::read(const Json& stored) {
    const StoredFields fields(typeId, stored);
    const Json& sender = fields.any(8);
    return {.id = required(fields.integer(0)),
            .content = fields.text(1),
            .messageType = fields.integer(2),
            .contentType = fields.text(3),
            .contentAttributes = fields.any(4),
            .createdAt = required(fields.text(5)),
            .conversationId = fields.integer(6),
            .attachments = fields.list(7),
            .sender = sender.is_null() ? std::nullopt : std::optional(ChatwootEventMessageUserAdapter::read(sender))};
}

template <> Json ChatwootUserAdapter::write(const ChatwootUser& record) {
    return recordOf(typeId, orNull(record.identifier), orNull(record.identifierHash), orNull(record.name),
                    orNull(record.email), orNull(record.avatarUrl), record.customAttributes);
}

template <> ChatwootUser ChatwootUserAdapter::read(const Json& stored) {
    const StoredFields fields(typeId, stored);
    return {.identifier = fields.text(0),
            .identifierHash = fields.text(1),
            .name = fields.text(2),
            .email = fields.text(3),
            .avatarUrl = fields.text(4),
            .customAttributes = fields.map(5)};
}

template <> Json ChatwootEventMessageUserAdapter::write(const ChatwootEventMessageUser& record) {
    return recordOf(typeId, orNull(record.avatarUrl), orNull(record.id), orNull(record.name), orNull(record.thumbnail));
}

template <> ChatwootEventMessageUser ChatwootEventMessageUserAdapter::read(const Json& stored) {
    const StoredFields fields(typeId, stored);
    return {.avatarUrl = fields.text(0), .id = fields.integer(1), .name = fields.text(2), .thumbnail = fields.text(3)};
}

} // namespace zz::helpdesk
