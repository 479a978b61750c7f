/// A date and time as the app shows it: year, abbreviated month and day, then hours (24) and minutes.
#pragma once

#include <QDateTime>
#include <QLocale>
#include <QString>

namespace zz {

struct DateTimeFormatter {
    /// Writes the time in the zone that `value` carries. The default locale follows the app's language.
    [[nodiscard]] static QString format(const QDateTime& value, const QLocale& locale = QLocale());
};

} // namespace zz
