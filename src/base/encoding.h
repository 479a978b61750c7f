/// Strict readers for what arrives from outside. Qt's own skip junk, hide bad bytes or guess.
#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace zz {

/// None for invalid or cut UTF-8. A leading U+FEFF is kept.
std::optional<QString> decodeUtf8(QByteArrayView bytes);

/// Puts U+FFFD for each invalid sequence. A leading U+FEFF is kept.
QString decodeUtf8Lossy(QByteArrayView bytes);

enum class Base64Padding { required, optional };

/// Takes the standard and the URL alphabet, mixed too. None for any other character, a wrong length, misplaced
/// padding or stray bits in the last digit.
std::optional<QByteArray> decodeBase64(QStringView text, Base64Padding padding = Base64Padding::required);

/// Of the standard alphabet, or "=".
bool isBase64Character(QChar c);

/// Keeps only those: for a key pasted with line breaks, quotes or a PEM frame's dashes.
QString base64CharactersOf(QString text);

/// None unless the text is pairs of hex digits.
std::optional<QByteArray> decodeHex(QStringView text);

/// The value of an ASCII hex digit, or -1.
int hexDigit(QChar c);

enum class StrayPercent { refused, kept };

/// The UTF-8 bytes of the text with each "%XX" resolved. None at a "%" without two hex digits, unless those are kept.
std::optional<QByteArray> decodePercent(QStringView text, StrayPercent stray = StrayPercent::refused);

/// The text as one escaped segment of a URL's path. None for "", "." and "..", which would change the path.
std::optional<QString> encodePathSegment(const QString& text);

/// Blanks around, an optional sign, then ASCII decimal digits ("010" is ten) or "0x" and hex digits.
/// None for anything else and beyond 64 bits.
std::optional<qint64> parseInteger(QStringView text);

} // namespace zz
