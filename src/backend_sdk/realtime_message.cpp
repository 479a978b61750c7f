#include "backend_sdk/realtime_message.h"

#include "backend_sdk/map_reader.h"

namespace zz::backend {
namespace {

Json listOf(const QStringList& texts) {
    return std::vector(texts.begin(), texts.end());
}

/// "Name(member: value, ...)".
QString describe(const QString& name, const Json& map) {
    QStringList members;
    for (const auto& item : map.items())
        members.append(QString::fromStdString(item.key()) + ": " + textForm(item.value()));
    return name + '(' + members.join(", ") + ')';
}

} // namespace

RealtimeResponse RealtimeResponse::fromMap(const Json& map) {
    const MapReader reader(map);
    return {.type = reader.text("type"), .data = reader.object("data")};
}

Json RealtimeResponse::toMap() const {
    return {{"type", type}, {"data", data}};
}

QString RealtimeResponse::toString() const {
    return describe("RealtimeResponse", toMap());
}

RealtimeResponseConnected RealtimeResponseConnected::fromMap(const Json& map) {
    const MapReader reader(map);
    return {.channels = reader.texts("channels"), .user = reader.objectOrEmpty("user")};
}

Json RealtimeResponseConnected::toMap() const {
    return {{"channels", listOf(channels)}, {"user", user}};
}

QString RealtimeResponseConnected::toString() const {
    return describe("RealtimeResponseConnected", toMap());
}

RealtimeMessage RealtimeMessage::fromMap(const Json& map) {
    const MapReader reader(map);
    return {.events = reader.textsOrEmpty("events"),
            .payload = reader.objectOrEmpty("payload"),
            .channels = reader.textsOrEmpty("channels"),
            .timestamp = reader.text("timestamp")};
}

Json RealtimeMessage::toMap() const {
    return {{"events", listOf(events)}, {"payload", payload}, {"channels", listOf(channels)}, {"timestamp", timestamp}};
}

QString RealtimeMessage::toString() const {
    return describe("RealtimeMessage", toMap());
}

void handleRealtimeFrame(const QString& frame, const RealtimeFrameHandlers& handlers) {
    // Trying again would be refused again.
    constexpr int policyViolation = 1008;

    const RealtimeResponse response = RealtimeResponse::fromMap(parseJson(frame.toUtf8()).value_or(Json()));
    if (response.type == "connected") {
        handlers.onConnected();
        RealtimeResponseConnected::fromMap(response.data);
    } else if (response.type == "event") {
        handlers.onEvent(RealtimeMessage::fromMap(response.data));
    } else if (response.type == "error") {
        // The number only: a text "1008" is some other refusal.
        if (asInteger(member(response.data, "code")) == policyViolation)
            throw AppwriteException(MapReader(response.data).textForm("message"), policyViolation);
        handlers.onError(response.data);
    }
}

} // namespace zz::backend
