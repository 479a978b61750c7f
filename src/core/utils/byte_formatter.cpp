#include "core/utils/byte_formatter.h"

#include <array>

namespace zz {
namespace {

// A 64-bit count never reaches the units above these.
constexpr std::array symbols{"B", "KiB", "MiB", "GiB", "TiB", "PiB", "EiB"};
constexpr std::size_t bitsPerUnit = 10;

/// `bytes / 2^shift` in hundredths, rounded half up. Long division, since a double or `bytes * 100` would lose bits.
std::uint64_t hundredths(std::uint64_t bytes, std::size_t shift) {
    const std::uint64_t unit = std::uint64_t{1} << shift;
    std::uint64_t result = bytes / unit;
    std::uint64_t remainder = bytes % unit;
    for (int digit = 0; digit < 2; ++digit) {
        result = result * 10 + remainder * 10 / unit;
        remainder = remainder * 10 % unit;
    }
    return result + (remainder * 2 >= unit ? 1 : 0);
}

QString decimalText(std::uint64_t hundredths, QLocale locale) {
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    const int fractionDigits = hundredths % 100 == 0 ? 0 : hundredths % 10 == 0 ? 1 : 2;
    return locale.toString(static_cast<double>(hundredths) / 100, 'f', fractionDigits);
}

} // namespace

QString ByteFormatter::size(std::int64_t bytes, const QLocale& locale) {
    const auto bits = static_cast<std::uint64_t>(bytes);
    const std::uint64_t magnitude = bytes < 0 ? 0 - bits : bits;
    std::size_t unit = 0;
    while (unit + 1 < symbols.size() && magnitude >> ((unit + 1) * bitsPerUnit) != 0) {
        ++unit;
    }
    const QString sign = bytes < 0 ? locale.negativeSign() : QString();
    return sign + decimalText(hundredths(magnitude, unit * bitsPerUnit), locale) + symbols[unit];
}

QString ByteFormatter::speed(std::int64_t bytesPerSecond, const QLocale& locale) {
    return size(bytesPerSecond, locale) + "/s";
}

} // namespace zz
