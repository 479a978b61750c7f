/// Any frame reaches at most one of the channel's handlers, whole, or is refused with the documented error; what it
/// carries is written and read again unchanged.

#include "backend_sdk/exception.h"
#include "backend_sdk/realtime_message.h"
#include "base/encoding.h"
#include "fuzz/require.h"

namespace {

using namespace zz;
using namespace zz::backend;

using zz::fuzz::require;

/// The model, or none for a read that refuses it.
template <class Read> auto readOrNone(Read read) -> std::optional<decltype(read())> {
    try {
        return read();
    } catch (const FormatException&) {
        return std::nullopt;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const char* data, std::size_t size) {
    const QString frame = decodeUtf8Lossy(QByteArrayView(data, qsizetype(size)));
    // What the frame says it is, read apart from the channel.
    const Json json = parseJson(frame.toUtf8()).value_or(Json());
    const Json& type = member(json, "type");
    const Json& body = member(json, "data");
    const bool isRefusal = type == "error" && member(body, "code").is_number_integer() && member(body, "code") == 1008;

    int connected = 0;
    int handled = 0;
    const RealtimeFrameHandlers handlers{
        .onConnected =
            [&] {
                ++connected;
                require(type == "connected" && body.is_object());
            },
        .onEvent =
            [&](const RealtimeMessage& message) {
                ++handled;
                require(type == "event" && body.is_object());
                require(RealtimeMessage::fromMap(message.toMap()) == message);
                (void)message.toString();
            },
        .onError =
            [&](const Json& error) {
                ++handled;
                require(type == "error" && !isRefusal && error == body);
            },
    };
    try {
        handleRealtimeFrame(frame, handlers);
        // A frame that is taken went to the handler of its kind, or to none for a kind the channel does not know.
        const bool isKnown = type == "connected" || type == "event" || type == "error";
        require(!isRefusal && connected + handled == (isKnown ? 1 : 0));
    } catch (const AppwriteException& refusal) {
        const Json& message = member(body, "message");
        require(isRefusal && refusal.code() == 1008 && connected + handled == 0);
        require(!message.is_string() || refusal.message() == message.get<QString>());
    } catch (const FormatException&) {
        require(handled == 0);
    }
    require(connected + handled <= 1);

    // The envelope and the greeting, as the channel reads them.
    if (const auto response = readOrNone([&] { return RealtimeResponse::fromMap(json); })) {
        require(RealtimeResponse::fromMap(response->toMap()) == *response);
        (void)response->toString();
        if (const auto greeting = readOrNone([&] { return RealtimeResponseConnected::fromMap(response->data); })) {
            require(RealtimeResponseConnected::fromMap(greeting->toMap()) == *greeting);
            (void)greeting->toString();
        }
    }
    return 0;
}
