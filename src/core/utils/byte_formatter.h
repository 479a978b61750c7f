/// Byte counts and rates as short texts in binary units, such as "1.5KiB" and "1.5KiB/s".
#pragma once

#include <QLocale>
#include <QString>

#include <cstdint>

namespace zz {

/// The default locale follows the app's language.
struct ByteFormatter {
    [[nodiscard]] static QString size(std::int64_t bytes, const QLocale& locale = QLocale());
    [[nodiscard]] static QString speed(std::int64_t bytesPerSecond, const QLocale& locale = QLocale());
};

} // namespace zz
