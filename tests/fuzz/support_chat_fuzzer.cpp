/// Whatever the chat server answers or pushes, and whatever a box file holds, every record is whole or refused with
/// `FormatException`; a record that is read is written, stored and read again unchanged. A message is shown with its
/// attachment as the server gave it, the unread count marks each message of a list as the list says, and a box file
/// that its protection or its content refuses is reported and reads as an empty box.

#include "async/jobs.h"
#include "base/encoding.h"
#include "core/device/windows_dpapi.h"
#include "core/settings/process_settings.h"
#include "core/settings/settings.h"
#include "features/support/model/chat_message.h"
#include "features/support/model/message_marks.h"
#include "fuzz/require.h"
#include "helpdesk_sdk/chatwoot_client.h"
#include "helpdesk_sdk/model/events.h"
#include "helpdesk_sdk/model/json_fields.h"
#include "helpdesk_sdk/store/box.h"
#include "helpdesk_sdk/store/record_layouts.h"

#include <QDir>
#include <QRegularExpression>
#include <QTemporaryDir>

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

/// The store's own form of a time, which it writes in local time.
constexpr char storedTimeForm[] = "yyyy-MM-dd HH:mm:ss.zzz";

/// How the chat shows a message of the server: never as a file of the user's, with its attachment's address only as
/// the server gave it, and at the time that the message names.
void checkShown(const ChatwootMessage& message) {
    const ChatMessage shown = chatMessageOf(message);
    require(shown.id == QString::number(message.id) && shown.serverId == message.id &&
            shown.status == ChatMessage::Status::seen && !shown.isLocal);
    require(shown.author.isOwn() == !message.isFromOperator() && !shown.author.imageUrl.contains("?d=404"));

    const QString content = message.content.value_or(QString()).trimmed();
    const bool attached = message.attachments.is_array() && !message.attachments.empty();
    const QString url =
        attached ? asText(member(message.attachments.front(), "data_url")).value_or(QString()) : QString();
    if (url.isEmpty() || !content.isEmpty()) {
        require(shown.kind == ChatMessage::Kind::text && shown.uri.isEmpty() && shown.fileName.isEmpty() &&
                shown.fileSize == 0);
        require(shown.text == (url.isEmpty() ? content : content + "\n📎 " + url));
    } else {
        require(shown.kind != ChatMessage::Kind::text && shown.uri == url && !shown.fileName.isEmpty() &&
                !shown.fileName.contains('/') && shown.text.isEmpty());
        require((shown.kind == ChatMessage::Kind::image) ==
                (member(message.attachments.front(), "file_type") == Json("image")));
    }

    static const QRegularExpression storedTime(
        R"(\A[0-9]{4}-[0-9]{2}-[0-9]{2} [0-9]{2}:[0-9]{2}:[0-9]{2}\.[0-9]{3}\z)");
    if (const QDateTime stored = QDateTime::fromString(message.createdAt, storedTimeForm);
        stored.isValid() && storedTime.match(message.createdAt).hasMatch())
        require(shown.createdAt == stored.toMSecsSinceEpoch());
    if (!shown.createdAt)
        return;
    // The time reads the same from the store's form.
    const QDateTime time = QDateTime::fromMSecsSinceEpoch(*shown.createdAt);
    if (time.date().year() < 1 || time.date().year() > 9999)
        return;
    ChatwootMessage again = message;
    again.createdAt = time.toString(storedTimeForm);
    require(chatMessageOf(again).createdAt == shown.createdAt);
}

void checkMessage(const ChatwootMessage& message) {
    checkRecord<ChatwootMessageAdapter>(message);
    checkShown(message);
}

/// The unread count's marks of a list of messages: one for each object, with its id (0 for none) and whether it is an
/// operator's, which only the integer type 1 makes it. An id that is no number refuses the list.
void checkMarks(const Json& list) {
    bool refused = !list.is_null() && !list.is_array();
    QList<MessageMark> expected;
    for (const Json& element : list.is_array() ? list : Json::array()) {
        if (!element.is_object())
            continue;
        const Json& id = member(element, "id");
        const Json& type = member(element, "message_type");
        MessageMark mark{.fromOperator = type.is_number_integer() && type == Json(1)};
        if (id.is_number_float() && std::abs(id.get<double>()) < 0x1p63)
            mark.id = qint64(id.get<double>());
        else if (const std::optional<qint64> number = asInteger(id))
            mark.id = *number;
        else
            refused = refused || !id.is_null();
        expected << mark;
        // The chat reads the same message as the same one of the operator's, or of the user's.
        const auto message = readOrNone([&] { return ChatwootMessage::fromJson(element); });
        if (message && id.is_number_integer() && type.is_number_integer())
            require(message->id == mark.id && message->isFromOperator() == mark.fromOperator);
    }
    const auto marks = readOrNone([&] { return marksOf(list); });
    require(marks.has_value() == !refused && (!marks || *marks == expected));
}

/// In memory where there is such a folder, as every write is flushed to the disk.
const QTemporaryDir& boxFolder() {
    static const QTemporaryDir instance(QDir("/dev/shm").exists() ? "/dev/shm/support_chat-XXXXXX" : QString());
    return instance;
}

template <class T> T finish(Task<T> task) {
    while (!task.isDone()) {
        if (!runPostedJobs())
            std::this_thread::yield();
    }
    return task.result();
}

/// A box file as a damaged disk leaves it, under the protection that the chat's store puts on its boxes: a file that
/// its protection or its content refuses is reported and reads as an empty box, any other as what it holds. What the
/// box writes next reads back the same.
void checkProtectedBox(const QByteArray& blob) {
    const QString path = boxFolder().filePath("messages.qzbox");
    {
        QFile file(path);
        require(file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(blob) == blob.size());
    }
    int damaged = 0;
    const auto folder =
        std::make_shared<BoxFolder>(boxFolder().path(), BoxProtection{WindowsDpapi::protect, WindowsDpapi::unprotect},
                                    Diagnostics{.failure = [&damaged](const QString&, const ErrorPtr&) { ++damaged; }});
    Box box(folder, "Messages");
    finish(box.load());
    const std::optional<QByteArray> plain = WindowsDpapi::unprotect(blob);
    const auto held = plain ? readOrNone([&] { return decodeBoxFile(*plain); }) : std::nullopt;
    require(damaged == (held ? 0 : 1) && encodeBoxFile(box.entries()) == encodeBoxFile(held.value_or(Box::Entries())));

    finish(box.put(qint64(-1), "kept"));
    QFile file(path);
    require(file.open(QIODevice::ReadOnly));
    require(WindowsDpapi::unprotect(file.readAll()) == encodeBoxFile(box.entries()));
    Box again(folder, "messages");
    finish(again.load());
    require(damaged == (held ? 0 : 1) && encodeBoxFile(again.entries()) == encodeBoxFile(box.entries()));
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
        checkMessage(*message);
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
        if (const auto message = readOrNone([&] { return ChatwootMessageAdapter::read(**entry); }))
            checkShown(*message);
        tryRead(ChatwootUserAdapter());
        tryRead(ChatwootEventMessageUserAdapter());
    }
}

/// The document as the client reads a reply's body, or none for a body that it refuses.
std::optional<Json> replyDocument(const QByteArray& body) {
    return readOrNone([&] { return finish(readReply(body, [](const Json& document) { return document; })); });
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

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // The store writes local time, which cannot name the hour that a change to winter time repeats.
    qputenv("TZ", "UTC");
    // The store's protection takes its entropy from the build settings.
    setProcessSettings(loopbackSettings());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const char* data, std::size_t size) {
    const QByteArray bytes(data, qsizetype(size));
    checkBox(bytes);
    checkProtectedBox(bytes);
    checkProtectedBox(WindowsDpapi::protect(bytes).value());
    checkFrame(decodeUtf8Lossy(bytes));

    const std::optional<Json> json = replyDocument(bytes);
    require(!bytes.isEmpty() || (json && json->is_null()));
    if (!json)
        return 0;
    checkNewest(*json);
    checkMarks(*json);
    readAs(ChatwootContactAdapter(), *json);
    if (const auto message = readOrNone([&] { return ChatwootMessage::fromJson(*json); }))
        checkMessage(*message);
    readAs(ChatwootConversationAdapter(), *json);
    readAs(ChatwootEventMessageUserAdapter(), *json);
    if (const auto conversations = readOrNone([&] { return recordsFromJson<ChatwootConversation>(*json); })) {
        for (const ChatwootConversation& conversation : *conversations)
            checkRecord<ChatwootConversationAdapter>(conversation);
    }
    if (const auto messages = readOrNone([&] { return recordsFromJson<ChatwootMessage>(*json); })) {
        for (const ChatwootMessage& message : *messages)
            checkMessage(message);
    }
    return 0;
}
