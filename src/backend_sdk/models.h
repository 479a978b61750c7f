/// What the backend's replies hold. Each `fromMap` throws `FormatException` for a reply of another shape. A text member
/// takes whatever the reply has there, so an absent one reads "null". Times are ISO 8601 texts.
#pragma once

#include "base/json.h"

#include <QStringList>

namespace zz::backend {

/// The account's preferences on the backend.
struct Preferences {
    Json data = Json::object();

    static Preferences fromMap(Json map);
    bool operator==(const Preferences&) const = default;
};

struct User {
    QString id = {};
    QString createdAt = {};
    QString name = {};
    QStringList labels = {};
    QString email = {};
    bool emailVerification = false;
    Preferences prefs = {};

    static User fromMap(const Json& map);
    bool operator==(const User&) const = default;
};

struct Session {
    QString id = {};
    QString createdAt = {};
    QString updatedAt = {};
    QString ip = {};
    QString osName = {};
    QString osVersion = {};
    QString clientName = {};
    QString clientVersion = {};
    QString deviceBrand = {};
    QString deviceModel = {};
    QString countryName = {};
    /// Whether it is the caller's own.
    bool current = false;

    static Session fromMap(const Json& map);
    bool operator==(const Session&) const = default;
};

struct SessionList {
    QList<Session> sessions = {};

    static SessionList fromMap(const Json& map);
    bool operator==(const SessionList&) const = default;
};

struct Document {
    QString id = {};
    QString createdAt = {};
    /// The whole object, the "$" members included.
    Json data = Json::object();

    static Document fromMap(Json map);
    bool operator==(const Document&) const = default;
};

/// Cheap to copy, as long as it is read through a const reference.
struct DocumentList {
    QList<Document> documents = {};

    static DocumentList fromMap(Json map);
    bool operator==(const DocumentList&) const = default;
};

/// The answer to a request for a mail. Nothing of it is kept.
struct Token {
    static Token fromMap(const Json& map);
    bool operator==(const Token&) const = default;
};

/// One run of a server-side function.
struct Execution {
    /// "completed" if the function ended normally.
    QString status = {};
    int responseStatusCode = 0;
    QString responseBody = {};
    /// In seconds.
    double duration = 0;

    static Execution fromMap(const Json& map);
    bool operator==(const Execution&) const = default;
};

} // namespace zz::backend
