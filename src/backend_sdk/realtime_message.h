/// The frames of the realtime channel. Each `fromMap` throws `FormatException` for one of another shape.
#pragma once

#include "base/json.h"

#include <QStringList>

#include <functional>

namespace zz::backend {

/// Any frame.
struct RealtimeResponse {
    QString type = {};
    Json data = Json::object();

    static RealtimeResponse fromMap(const Json& map);
    Json toMap() const;
    QString toString() const;
    bool operator==(const RealtimeResponse&) const = default;
};

/// The data of a "connected" frame.
struct RealtimeResponseConnected {
    QStringList channels = {};
    Json user = Json::object();

    static RealtimeResponseConnected fromMap(const Json& map);
    Json toMap() const;
    QString toString() const;
    bool operator==(const RealtimeResponseConnected&) const = default;
};

/// The data of an "event" frame.
struct RealtimeMessage {
    /// Such as "databases.*.collections.*.documents.*.update".
    QStringList events = {};
    /// The document.
    Json payload = Json::object();
    QStringList channels = {};
    QString timestamp = {};

    static RealtimeMessage fromMap(const Json& map);
    Json toMap() const;
    QString toString() const;
    bool operator==(const RealtimeMessage&) const = default;
};

/// What the channel does with each kind of frame.
struct RealtimeFrameHandlers {
    std::function<void()> onConnected;
    std::function<void(const RealtimeMessage&)> onEvent;
    /// The server refused the subscription; gets the frame's data.
    std::function<void(const Json&)> onError;
};

/// Reads one frame and calls the handler of its type; a type of no handler is ignored. Throws `FormatException` for a
/// frame that is not an object with a text "type" and an object "data", and for an event of another shape (a greeting
/// of another shape throws after `onConnected`). The error 1008 throws `AppwriteException` and calls nothing.
void handleRealtimeFrame(const QString& frame, const RealtimeFrameHandlers& handlers);

} // namespace zz::backend
