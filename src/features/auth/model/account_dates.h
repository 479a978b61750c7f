/// The dates of the account pages.
#pragma once

#include <QDateTime>

namespace zz {

/// Day.month.year, in the zone that `value` carries.
QString formatDate(const QDateTime& value);
/// A text with an offset gives the UTC date. One that is no date is given back unchanged.
QString formatDate(const QString& text);

} // namespace zz
