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
    int connected = 0;
    int handled = 0;
    const RealtimeFrameHandlers handlers{
        .onConnected = [&] { ++connected; },
        .onEvent =
            [&](const RealtimeMessage& message) {
                ++handled;
                require(RealtimeMessage::fromMap(message.toMap()) == message);
                (void)message.toString();
            },
        .onError =
            [&](const Json& error) {
                ++handled;
                require(error.is_object() && asInteger(member(error, "code")) != 1008);
            },
    };
    try {
        handleRealtimeFrame(frame, handlers);
    } catch (const AppwriteException& refusal) {
        require(refusal.code() == 1008 && connected + handled == 0);
    } catch (const FormatException&) {
        require(handled == 0);
    }
    require(connected + handled <= 1);

    // The envelope and the greeting, as the channel reads them.
    const Json json = parseJson(frame.toUtf8()).value_or(Json());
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
