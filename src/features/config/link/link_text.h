/// Small readers and tests of text that the share-link parsers have in common.
#pragma once

#include <QStringList>

#include <initializer_list>
#include <optional>
#include <string_view>

namespace zz::links {

/// A few ASCII words, written in place: `{"tcp", "raw"}`.
using Words = std::initializer_list<std::string_view>;

inline bool equals(QStringView text, std::string_view word) {
    return text == QLatin1StringView(word.data(), qsizetype(word.size()));
}
bool isOneOf(QStringView text, Words words);

// QChar's own tests know all of Unicode.
constexpr bool isAsciiDigit(QChar c) {
    return c >= u'0' && c <= u'9';
}
constexpr bool isAsciiLetter(QChar c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}
constexpr bool isAsciiAlphanumeric(QChar c) {
    return isAsciiLetter(c) || isAsciiDigit(c);
}
QString asciiLower(QStringView text);

/// One or more decimal digits and nothing else.
bool isDigits(QStringView text);
/// Only hexadecimal digits; true for the empty text.
bool isHex(QStringView text);
/// A non-empty, even number of hexadecimal digits.
bool isHexBytes(QStringView text);
/// A UUID in the 8-4-4-4-12 form.
bool isCanonicalUuid(QStringView text);
/// "1", "true", "on" or "yes", in any case.
bool isTruthy(QStringView text);

struct IntRange {
    qint64 low = 0;
    qint64 high = 0;
};
/// "N" or "N-M" with M not below N. A negative bound cannot be written.
std::optional<IntRange> readIntRange(QStringView text);
inline bool isIntRange(QStringView text) {
    return readIntRange(text).has_value();
}

/// Views into a text on either side of a separator. Without the separator, `before` is the whole text.
struct Halves {
    QStringView before;
    std::optional<QStringView> after;
};
Halves splitAtFirst(QStringView text, QStringView separator);
Halves splitAtLast(QStringView text, QStringView separator);

/// The pieces between commas, each trimmed.
QStringList splitTrimmed(const QString& text);

struct HostPort {
    QStringView host;
    /// Unchecked, and possibly empty.
    QStringView port;
};
/// "host:port" or "[address]:port".
std::optional<HostPort> splitHostPort(QStringView text);

/// Decodes percent-escapes; a text with a broken escape, or one that is not UTF-8, is returned as it is.
QString decodeComponentSafe(QStringView text);

/// Base64 in either alphabet, padding optional. Nothing for the empty text.
std::optional<QByteArray> tryDecodeBase64Bytes(QStringView text);
/// The same, for base64 of UTF-8 text.
std::optional<QString> tryDecodeBase64(QStringView text);
/// The same, when it decodes to exactly `size` bytes.
std::optional<QByteArray> tryDecodeKey(QStringView text, qsizetype size);

/// The lines of a PEM text that holds `boundary`, given as it is or as base64.
std::optional<QStringList> pemLines(const QString& text, QStringView boundary);

} // namespace zz::links
