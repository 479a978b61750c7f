/// HTTP requests and replies as the stand-in servers see them. No code is shared with the app's client, so that one
/// mistake cannot hide on both sides.
#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QStringList>

#include <optional>
#include <utility>

namespace zz::sandbox {

/// Names and values in the order and letter case of the wire.
using Fields = QList<std::pair<QString, QString>>;

struct Request {
    QString method;
    /// Path and query exactly as they arrived, still escaped.
    QString target;
    Fields headers;
    QByteArray body;
    /// The name that the client sent in its TLS greeting (SNI); empty if none.
    QString serverName;
    /// The decoded values of the route's "{name}" segments.
    QMap<QString, QString> parameters;

    /// The target without its query, still escaped.
    QString path() const;
    /// The decoded query; "+" is a blank.
    Fields query() const;
    QStringList queryValues(const QString& name) const;
    /// The first value, or the empty text.
    QString queryValue(const QString& name) const;
    /// The first value under this name in any letter case, or the empty text.
    QString header(const QString& name) const;
    QStringList headerValues(const QString& name) const;
};

struct Reply {
    int status = 200;
    /// Content-Length is added unless it is given here or the reply is chunked.
    Fields headers = {};
    QByteArray body = {};
    bool chunked = false;

    static Reply text(QByteArray body, int status = 200);
    static Reply json(QByteArray body, int status = 200);
    static Reply html(QByteArray body, int status = 200);
    static Reply redirect(const QString& location, int status = 302);

    Reply withHeader(const QString& name, const QString& value) const;
    /// The same reply under "Content-Encoding: gzip".
    Reply gzipped() const;
    /// The bytes on the wire. Every reply ends its connection.
    QByteArray serialized() const;
};

/// Takes one request off the front of `buffer`; nothing, and the buffer untouched, while it is incomplete.
std::optional<Request> takeRequest(QByteArray& buffer);

/// Matches an escaped path against a pattern such as "/users/{id}/files/*", where "{name}" stands for one segment and
/// a final "*" for any rest. Gives the decoded values of the named segments.
std::optional<QMap<QString, QString>> matchPath(const QString& pattern, const QString& path);

} // namespace zz::sandbox
