#include "features/auth/model/account_dates.h"

namespace zz {

std::optional<QDateTime> parseDateTime(const QString& text) {
    const QDateTime value = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (!value.isValid())
        return std::nullopt;
    return value.timeSpec() == Qt::LocalTime ? value : value.toUTC();
}

QString formatDate(const QDateTime& value) {
    const QDate date = value.date();
    return QString::asprintf("%02d.%02d.%d", date.day(), date.month(), date.year());
}

QString formatDate(const QString& text) {
    const auto value = parseDateTime(text);
    return value ? formatDate(*value) : text;
}

} // namespace zz
