/// Reading ISO 8601 times. `Qt::ISODate` takes forms that our peers never mean and refuses some that they write.
#pragma once

#include <QDateTime>

#include <optional>

namespace zz {

/// A date, optionally with "T" or a blank and a time down to a fraction of a second, and optionally a zone; the "-"
/// and ":" between the parts may be left out. With a zone the result is in UTC, without one it is local time.
/// None for any other text and for a day or time that does not exist.
std::optional<QDateTime> parseIsoDateTime(const QString& text);

} // namespace zz
