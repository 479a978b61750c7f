#include "backend_sdk/cookie.h"

#include "base/encoding.h"
#include "net/headers.h"

#include <QDateTime>
#include <QLocale>
#include <QRegularExpression>

#include <algorithm>

namespace zz::backend {
namespace {

constexpr QStringView createdMark = u";_crt=";

/// RFC 6265, 4.1.1.
bool isCookieValue(QStringView value) {
    if (value.size() >= 2 && value.startsWith(u'"') && value.endsWith(u'"'))
        value = value.sliced(1).chopped(1);
    return std::ranges::all_of(value,
                               [](QChar c) { return c > u' ' && c <= u'~' && !QStringView(u"\",;\\").contains(c); });
}

/// RFC 6265, 5.1.1: the parts may come in any order, with any punctuation.
std::optional<qint64> parseDate(QStringView text) {
    static const QRegularExpression separator("[^0-9A-Za-z:]+");
    static const QStringList months = QString("jan feb mar apr may jun jul aug sep oct nov dec").split(' ');
    constexpr int firstYear = 1601;

    QTime time;
    std::optional<int> day, month, year;
    for (const QString& token : text.toString().toLower().split(separator, Qt::SkipEmptyParts)) {
        bool isNumber = false;
        const int number = token.toInt(&isNumber);
        if (!time.isValid() && token.contains(':'))
            time = QTime::fromString(token, "h:m:s");
        else if (!day && isNumber && token.size() <= 2)
            day = number;
        else if (!month && months.contains(token.left(3)))
            month = int(months.indexOf(token.left(3))) + 1;
        else if (!year && isNumber && token.size() <= 4)
            year = number < 70 ? number + 2000 : number < 100 ? number + 1900 : number;
    }
    const QDate date(year.value_or(0), month.value_or(0), day.value_or(0));
    if (!time.isValid() || !date.isValid() || date.year() < firstYear)
        return std::nullopt;
    return QDateTime(date, time, Qt::UTC).toSecsSinceEpoch();
}

QString formatDate(qint64 seconds) {
    return QLocale::c().toString(QDateTime::fromSecsSinceEpoch(seconds, Qt::UTC), "ddd, dd MMM yyyy HH:mm:ss 'GMT'");
}

/// Both sides of the first "=", trimmed.
std::pair<QStringView, QStringView> splitPair(QStringView text) {
    const qsizetype equals = text.indexOf(u'=');
    if (equals < 0)
        return {text.trimmed(), {}};
    return {text.first(equals).trimmed(), text.sliced(equals + 1).trimmed()};
}

/// RFC 6265, 5.2.2: an optional "-", then digits.
std::optional<qint64> parseMaxAge(QStringView value) {
    const QStringView digits = value.startsWith(u'-') ? value.sliced(1) : value;
    if (digits.isEmpty() || !std::ranges::all_of(digits, [](QChar c) { return c >= u'0' && c <= u'9'; }))
        return std::nullopt;
    return parseInteger(value);
}

void applyAttribute(Cookie& cookie, const QString& name, QStringView value) {
    if (name == "expires")
        cookie.expires = parseDate(value);
    else if (name == "max-age")
        cookie.maxAge = parseMaxAge(value);
    else if (name == "domain")
        cookie.domain = value.toString();
    else if (name == "path")
        cookie.path = value.startsWith(u'/') ? value.toString() : QString();
    else if (name == "secure")
        cookie.secure = true;
    else if (name == "httponly")
        cookie.httpOnly = true;
    else if (name == "samesite")
        cookie.sameSite = value.toString();
}

} // namespace

std::optional<Cookie> Cookie::parse(QStringView text) {
    const QList<QStringView> pieces = text.split(u';');
    if (pieces.isEmpty() || !pieces.first().contains(u'='))
        return std::nullopt;
    const auto [name, value] = splitPair(pieces.first());
    if (!net::isToken(name.toString()) || !isCookieValue(value))
        return std::nullopt;

    Cookie cookie{.name = name.toString(), .value = value.toString()};
    for (const QStringView piece : pieces.sliced(1)) {
        const auto [attribute, setting] = splitPair(piece);
        applyAttribute(cookie, attribute.toString().toLower(), setting);
    }
    return cookie;
}

std::optional<Cookie> Cookie::fromStored(QStringView text) {
    const qsizetype mark = text.lastIndexOf(createdMark);
    if (mark < 0)
        return std::nullopt;
    const std::optional<qint64> created = parseInteger(text.sliced(mark + createdMark.size()));
    std::optional<Cookie> cookie = parse(text.first(mark));
    if (!cookie || !created || *created < 0)
        return std::nullopt;
    cookie->created = *created;
    return cookie;
}

QString Cookie::toStored() const {
    QString text = name + '=' + value;
    if (expires)
        text += "; Expires=" + formatDate(*expires);
    if (maxAge)
        text += "; Max-Age=" + QString::number(*maxAge);
    if (!domain.isEmpty())
        text += "; Domain=" + domain;
    if (!path.isEmpty())
        text += "; Path=" + path;
    if (secure)
        text += "; Secure";
    if (httpOnly)
        text += "; HttpOnly";
    if (!sameSite.isEmpty())
        text += "; SameSite=" + sameSite;
    return text + createdMark.toString() + QString::number(created);
}

bool Cookie::isExpired(qint64 now) const {
    return (maxAge && (*maxAge < 1 || now - created >= *maxAge)) || (expires && *expires <= now);
}

QList<Cookie> parseSetCookieHeader(const QString& header) {
    // The comma inside a date is followed by a blank.
    static const QRegularExpression separator(",(?=[^ ])");
    QList<Cookie> cookies;
    for (const QString& piece : header.split(separator)) {
        if (const std::optional<Cookie> cookie = Cookie::parse(piece))
            cookies.append(*cookie);
    }
    return cookies;
}

QString cookieHeader(const QList<Cookie>& cookies) {
    QStringList pairs;
    for (const Cookie& cookie : cookies)
        pairs.append(cookie.name + '=' + cookie.value);
    return pairs.join("; ");
}

} // namespace zz::backend
