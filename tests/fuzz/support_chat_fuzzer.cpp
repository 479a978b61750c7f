/// Whatever the chat server answers or pushes, and whatever a box file holds, every record is whole or refused with
/// `FormatException`; a record that is read is written, stored and read again unchanged.

#include "base/encoding.h"
#include "fuzz/require.h"
#include "helpdesk_sdk/model/events.h"
#include "helpdesk_sdk/model/json_fields.h"
#include "helpdesk_sdk/store/box.h"
#include "helpdesk_sdk/store/record_layouts.h"

namespace {

using namespace zz;
using namespace zz::helpdesk;

using zz::fuzz::require;

/// As a box holds it, and as the box's file gives it back.
template <class Adapter, class Record> void checkStored(const Record& record) {
    const Json stored = Adapter::write(record);
    require(Adapter::read(stored) == record);
    const Box::Entries entries =
        decodeBoxFile(encodeBoxFile({{BoxKey(qint64(1)), std::make_shared<const Json>(stored)}}));
    require(entries.size() == 1 && *entries.first() == stored);
}

template <class Adapter, class Record> void checkRecord(const Record& record) {
    require(Record::fromJson(record.toJson()) == record);
    checkStored<Adapter>(record);
}

/// The record, or none for a read that refuses it.
template <class Read> auto readOrNone(Read read) -> std::optional<decltype(read())> {
    try {
        return read();
    } catch (const FormatException&) {
        return std::nullopt;
    }
}

template <class Record, int id> void readAs(RecordAdapter<Record, id> adapter, const Json& json) {
    if (const auto record = readOrNone([&] { return Record::fromJson(json); }))
        checkRecord<decltype(adapter)>(*record);
}

/// What the repository does with a frame: a new or changed message is stored.
void checkFrame(const QString& frame) {
    const auto event = readOrNone([&] { return ChatwootEvent::fromFrame(frame); });
    if (!event || !event->message || !event->message->data)
        return;
    const ChatwootEventMessageData& payload = *event->message->data;
    const Json written = payload.toJson();
    require(ChatwootEventMessageData::fromJson(written).toJson() == written);
    if (const auto message = readOrNone([&] { return payload.getMessage(); }))
        checkRecord<ChatwootMessageAdapter>(*message);
}

/// A box file that was damaged, or written by another layout.
void checkBox(const QByteArray& bytes) {
    const auto decoded = readOrNone([&] { return decodeBoxFile(bytes); });
    if (!decoded)
        return;
    const Box::Entries& entries = *decoded;
    const Box::Entries again = decodeBoxFile(encodeBoxFile(entries));
    require(again.keys() == entries.keys());
    for (auto entry = entries.begin(); entry != entries.end(); ++entry) {
        require(*again.value(entry.key()) == **entry);
        const auto tryRead = [&]<class Record, int id>(RecordAdapter<Record, id> adapter) {
            if (const auto record = readOrNone([&] { return decltype(adapter)::read(**entry); }))
                checkStored<decltype(adapter)>(*record);
        };
        tryRead(ChatwootContactAdapter());
        tryRead(ChatwootConversationAdapter());
        tryRead(ChatwootMessageAdapter());
        tryRead(ChatwootUserAdapter());
        tryRead(ChatwootEventMessageUserAdapter());
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const char* data, std::size_t size) {
    const QByteArray bytes(data, qsizetype(size));
    checkBox(bytes);

    const QString text = decodeUtf8Lossy(bytes);
    checkFrame(text);
    const std::optional<Json> json = parseJson(text.toUtf8());
    if (!json)
        return 0;
    readAs(ChatwootContactAdapter(), *json);
    readAs(ChatwootMessageAdapter(), *json);
    readAs(ChatwootConversationAdapter(), *json);
    readAs(ChatwootEventMessageUserAdapter(), *json);
    if (const auto conversations = readOrNone([&] { return recordsFromJson<ChatwootConversation>(*json); })) {
        for (const ChatwootConversation& conversation : *conversations)
            checkRecord<ChatwootConversationAdapter>(conversation);
    }
    if (const auto messages = readOrNone([&] { return recordsFromJson<ChatwootMessage>(*json); })) {
        for (const ChatwootMessage& message : *messages)
            checkRecord<ChatwootMessageAdapter>(message);
    }
    return 0;
}
