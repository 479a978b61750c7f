/// Whatever the chat server answers or pushes, and whatever a box file holds, every record is whole or refused with
/// `FormatException`; a record that is read is written, stored and read again unchanged.

#include "async/jobs.h"
#include "base/encoding.h"
#include "fuzz/require.h"
#include "helpdesk_sdk/chatwoot_client.h"
#include "helpdesk_sdk/model/events.h"
#include "helpdesk_sdk/model/json_fields.h"
#include "helpdesk_sdk/store/box.h"
#include "helpdesk_sdk/store/record_layouts.h"

#include <thread>

namespace {

using namespace zz;
using namespace zz::helpdesk;

using zz::fuzz::require;

/// The bytes of a box file that holds `value` alone. Values compare by them, so that a NaN, which equals nothing,
/// still counts as kept when it is read back as NaN.
QByteArray storedForm(const Json& value) {
    return encodeBoxFile({{BoxKey(qint64(1)), std::make_shared<const Json>(value)}});
}

/// As a box holds it, and as the box's file gives it back.
template <class Adapter, class Record> void checkStored(const Record& record) {
    const Json stored = Adapter::write(record);
    const QByteArray form = storedForm(stored);
    require(storedForm(Adapter::write(Adapter::read(stored))) == form);
    const Box::Entries entries = decodeBoxFile(form);
    require(entries.size() == 1 && storedForm(*entries.first()) == form);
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
    require(again.keys() == entries.keys() && encodeBoxFile(again) == encodeBoxFile(entries));
    for (auto entry = entries.begin(); entry != entries.end(); ++entry) {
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

/// The document as the client reads a reply's body, or none for a body that it refuses.
std::optional<Json> replyDocument(const QByteArray& body) {
    const Task<Json> reading = readReply(body, [](const Json& document) { return document; });
    while (!reading.isDone()) {
        if (!runPostedJobs())
            std::this_thread::yield();
    }
    return readOrNone([&] { return reading.result(); });
}

/// The conversation that a restored chat goes on with: the readable element of the highest id.
void checkNewest(const Json& list) {
    const auto newest = readOrNone([&] { return newestConversation(list); });
    require(newest.has_value() == (list.is_null() || list.is_array()));
    if (!newest)
        return;
    bool found = false;
    for (const Json& element : list.is_array() ? list : Json::array()) {
        if (const auto conversation = readOrNone([&] { return ChatwootConversation::fromJson(element); })) {
            require(newest->has_value() && conversation->id <= (*newest)->id);
            found = found || *conversation == **newest;
        }
    }
    require(found == newest->has_value());
    if (*newest)
        checkRecord<ChatwootConversationAdapter>(**newest);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const char* data, std::size_t size) {
    const QByteArray bytes(data, qsizetype(size));
    checkBox(bytes);
    checkFrame(decodeUtf8Lossy(bytes));

    const std::optional<Json> json = replyDocument(bytes);
    require(!bytes.isEmpty() || (json && json->is_null()));
    if (!json)
        return 0;
    checkNewest(*json);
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
