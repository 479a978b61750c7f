#include "features/config/link/link_text.h"

#include "base/encoding.h"

#include <algorithm>

namespace zz::links {

namespace {

Halves splitAt(QStringView text, qsizetype position, qsizetype separatorSize) {
    if (position < 0)
        return {text, std::nullopt};
    return {text.first(position), text.sliced(position + separatorSize)};
}

} // namespace

bool isOneOf(QStringView text, Words words) {
    return std::ranges::any_of(words, [&](std::string_view word) { return equals(text, word); });
}

QString asciiLower(QStringView text) {
    QString lower = text.toString();
    for (QChar& c : lower) {
        if (isAsciiLetter(c))
            c = c.toLower();
    }
    return lower;
}

bool isDigits(QStringView text) {
    return !text.isEmpty() && std::ranges::all_of(text, isAsciiDigit);
}

bool isHex(QStringView text) {
    return std::ranges::all_of(text, [](QChar c) { return hexDigit(c) >= 0; });
}

bool isHexBytes(QStringView text) {
    return !text.isEmpty() && text.size() % 2 == 0 && isHex(text);
}

bool isCanonicalUuid(QStringView text) {
    constexpr std::string_view shape = "xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx";
    return std::ranges::equal(text, shape, [](QChar c, char due) { return due == '-' ? c == u'-' : hexDigit(c) >= 0; });
}

bool isTruthy(QStringView text) {
    return isOneOf(asciiLower(text), {"1", "true", "on", "yes"});
}

std::optional<IntRange> readIntRange(QStringView text) {
    const auto [first, second] = splitAtFirst(text, u"-");
    if (second && second->contains(u'-'))
        return std::nullopt;
    const auto low = parseInteger(first);
    const auto high = second ? parseInteger(*second) : low;
    if (!low || !high || *high < *low)
        return std::nullopt;
    return IntRange{*low, *high};
}

Halves splitAtFirst(QStringView text, QStringView separator) {
    return splitAt(text, text.indexOf(separator), separator.size());
}

Halves splitAtLast(QStringView text, QStringView separator) {
    return splitAt(text, text.lastIndexOf(separator), separator.size());
}

QStringList splitTrimmed(const QString& text) {
    QStringList pieces = text.split(u',');
    for (QString& piece : pieces)
        piece = piece.trimmed();
    return pieces;
}

std::optional<HostPort> splitHostPort(QStringView text) {
    if (text.startsWith(u'[')) {
        const auto [address, rest] = splitAtFirst(text.sliced(1), u"]");
        if (!rest || !rest->startsWith(u':'))
            return std::nullopt;
        return HostPort{address, rest->sliced(1)};
    }
    const auto [host, port] = splitAtLast(text, u":");
    if (!port)
        return std::nullopt;
    return HostPort{host, *port};
}

QString decodeComponentSafe(QStringView text) {
    const auto bytes = text.contains(u'%') ? decodePercent(text) : std::nullopt;
    const auto decoded = bytes ? decodeUtf8(*bytes) : std::nullopt;
    return decoded ? *decoded : text.toString();
}

std::optional<QByteArray> tryDecodeBase64Bytes(QStringView text) {
    if (text.isEmpty())
        return std::nullopt;
    // Links drop some or all of the padding.
    constexpr qsizetype groupSize = 4;
    return decodeBase64(text.toString() + QString((groupSize - text.size() % groupSize) % groupSize, u'='));
}

std::optional<QString> tryDecodeBase64(QStringView text) {
    const auto bytes = tryDecodeBase64Bytes(text);
    if (!bytes)
        return std::nullopt;
    return decodeUtf8(*bytes);
}

std::optional<QByteArray> tryDecodeKey(QStringView text, qsizetype size) {
    auto bytes = tryDecodeBase64Bytes(text);
    if (!bytes || bytes->size() != size)
        return std::nullopt;
    return bytes;
}

std::optional<QStringList> pemLines(const QString& text, QStringView boundary) {
    if (text.contains(boundary))
        return text.split(u'\n');
    if (const auto decoded = tryDecodeBase64(text); decoded && decoded->contains(boundary))
        return decoded->trimmed().split(u'\n');
    return std::nullopt;
}

} // namespace zz::links
