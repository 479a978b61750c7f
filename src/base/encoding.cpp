#include "base/encoding.h"

#include <QStringDecoder>
#include <QUrl>

#include <limits>

namespace zz {
namespace {

QStringDecoder utf8Decoder() {
    return QStringDecoder(QStringDecoder::Utf8,
                          QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
}

int base64Digit(char16_t c) {
    if (c >= 'A' && c <= 'Z')
        return c - 'A';
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 26;
    if (c >= '0' && c <= '9')
        return c - '0' + 52;
    if (c == '+' || c == '-')
        return 62;
    return c == '/' || c == '_' ? 63 : -1;
}

int hexByte(QStringView text, qsizetype at) {
    if (at + 1 >= text.size())
        return -1;
    const int high = hexDigit(text[at]);
    const int low = hexDigit(text[at + 1]);
    return high < 0 || low < 0 ? -1 : high << 4 | low;
}

} // namespace

std::optional<QString> decodeUtf8(QByteArrayView bytes) {
    auto decoder = utf8Decoder();
    QString text = decoder(bytes);
    return decoder.hasError() ? std::nullopt : std::optional(std::move(text));
}

QString decodeUtf8Lossy(QByteArrayView bytes) {
    auto decoder = utf8Decoder();
    return decoder(bytes);
}

std::optional<QByteArray> decodeBase64(QStringView text, Base64Padding padding) {
    const bool padded = text.endsWith(u'=');
    if ((padded || padding == Base64Padding::required) && text.size() % 4 != 0)
        return std::nullopt;
    if (padded)
        text.chop(text.endsWith(u"==") ? 2 : 1);
    if (text.size() % 4 == 1)
        return std::nullopt;

    QByteArray bytes;
    bytes.reserve(text.size() * 3 / 4);
    unsigned pending = 0;
    int bits = 0;
    for (const QChar c : text) {
        const int digit = base64Digit(c.unicode());
        if (digit < 0)
            return std::nullopt;
        pending = pending << 6 | unsigned(digit);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            bytes.append(char(pending >> bits));
            pending &= (1u << bits) - 1;
        }
    }
    return pending == 0 ? std::optional(std::move(bytes)) : std::nullopt;
}

bool isBase64Character(QChar c) {
    const char16_t u = c.unicode();
    return (u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z') || (u >= u'0' && u <= u'9') || u == u'+' || u == u'/' ||
           u == u'=';
}

QString base64CharactersOf(QString text) {
    return text.removeIf([](QChar c) { return !isBase64Character(c); });
}

std::optional<QByteArray> decodeHex(QStringView text) {
    QByteArray bytes;
    for (qsizetype i = 0; i < text.size(); i += 2) {
        const int byte = hexByte(text, i);
        if (byte < 0)
            return std::nullopt;
        bytes.append(char(byte));
    }
    return bytes;
}

int hexDigit(QChar c) {
    const char16_t unit = c.unicode();
    if (unit >= '0' && unit <= '9')
        return unit - '0';
    const char16_t lower = unit | 0x20;
    return lower >= 'a' && lower <= 'f' ? lower - 'a' + 10 : -1;
}

std::optional<QByteArray> decodePercent(QStringView text, StrayPercent stray) {
    QByteArray bytes;
    for (qsizetype escape; (escape = text.indexOf(u'%')) >= 0;) {
        const int byte = hexByte(text, escape + 1);
        if (byte < 0 && stray == StrayPercent::refused)
            return std::nullopt;
        bytes.append(text.first(escape).toUtf8()).append(byte < 0 ? '%' : char(byte));
        text = text.sliced(escape + (byte < 0 ? 1 : 3));
    }
    return bytes.append(text.toUtf8());
}

std::optional<QString> encodePathSegment(const QString& text) {
    if (text.isEmpty() || text == u"." || text == u"..")
        return std::nullopt;
    return QString::fromLatin1(QUrl::toPercentEncoding(text));
}

std::optional<qint64> parseInteger(QStringView text) {
    text = text.trimmed();
    const bool negative = text.startsWith(u'-');
    if (negative || text.startsWith(u'+'))
        text = text.sliced(1);
    const int base = text.startsWith(u"0x") || text.startsWith(u"0X") ? 16 : 10;
    if (base == 16)
        text = text.sliced(2);
    if (text.isEmpty())
        return std::nullopt;

    const quint64 limit = quint64(std::numeric_limits<qint64>::max()) + negative;
    quint64 magnitude = 0;
    for (const QChar c : text) {
        const int digit = hexDigit(c);
        if (digit < 0 || digit >= base || magnitude > (limit - digit) / base)
            return std::nullopt;
        magnitude = magnitude * base + digit;
    }
    return qint64(negative ? 0 - magnitude : magnitude);
}

} // namespace zz
