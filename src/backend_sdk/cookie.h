/// One cookie, as a server sets it and as the jar stores it.
#pragma once

#include <QList>
#include <QString>

#include <optional>

namespace zz::backend {

/// Times are whole seconds since 1970.
struct Cookie {
    QString name = {};
    QString value = {};
    std::optional<qint64> expires = {};
    std::optional<qint64> maxAge = {};
    // An empty text is an absent attribute.
    QString domain = {};
    QString path = {};
    bool secure = false;
    bool httpOnly = false;
    QString sameSite = {};
    qint64 created = 0;

    /// One Set-Cookie value. None if its name or value could not be sent back; a bad attribute is ignored.
    static std::optional<Cookie> parse(QStringView text);
    /// The reverse of `toStored`.
    static std::optional<Cookie> fromStored(QStringView text);
    /// Set-Cookie syntax, then ";_crt=" and the creation time.
    QString toStored() const;

    bool isExpired(qint64 now) const;
    /// Whether it is one of those that keep a user signed in.
    bool isSessionCookie() const { return name.startsWith("a_session_"); }

    bool operator==(const Cookie&) const = default;
};

/// The usable cookies of a Set-Cookie header, in which several may be joined by ",".
QList<Cookie> parseSetCookieHeader(const QString& header);

/// The value of a Cookie header.
QString cookieHeader(const QList<Cookie>& cookies);

} // namespace zz::backend
