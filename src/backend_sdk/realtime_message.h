/// The frames of the realtime channel. Each `fromMap` throws `FormatException` for one of another shape.
#pragma once

#include "base/json.h"

#include <QStringList>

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

} // namespace zz::backend
