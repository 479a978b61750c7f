/// The dates of the account pages.
#pragma once

#include <QDateTime>

#include <optional>

namespace zz {

/// ISO 8601. A text with an offset gives a UTC value, one without a local value.
std::optional<QDateTime> parseDateTime(const QString& text);

/// Day.month.year, in the zone that `value` carries.
QString formatDate(const QDateTime& value);
/// A text that is no date is given back unchanged.
QString formatDate(const QString& text);

} // namespace zz
