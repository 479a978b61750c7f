#include "features/auth/model/account_dates.h"

#include "base/date_time.h"

namespace zz {

QString formatDate(const QDateTime& value) {
    const QDate date = value.date();
    return QString::asprintf("%02d.%02d.%d", date.day(), date.month(), date.year());
}

QString formatDate(const QString& text) {
    const auto value = parseIsoDateTime(text);
    return value ? formatDate(*value) : text;
}

} // namespace zz
