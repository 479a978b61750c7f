#include "base/date_time.h"

#include <QRegularExpression>

namespace zz {

std::optional<QDateTime> parseIsoDateTime(const QString& text) {
    static const QRegularExpression form(
        R"(\A(?<year>[+-]?[0-9]{4,6})-?(?<month>[0-9]{2})-?(?<day>[0-9]{2}))"
        R"((?:[ T](?<hour>[0-9]{2})(?::?(?<minute>[0-9]{2})(?::?(?<second>[0-9]{2})(?:[.,](?<fraction>[0-9]+))?)?)?)"
        R"((?<zone> ?(?:[zZ]|(?<sign>[+-])(?<zoneHours>[0-9]{2})(?::?(?<zoneMinutes>[0-9]{2}))?))?)?\z)");
    const QRegularExpressionMatch match = form.match(text);
    const auto number = [&](QStringView name) { return match.capturedView(name).toInt(); };

    const QDate date(number(u"year"), number(u"month"), number(u"day"));
    const int milliseconds = match.captured(u"fraction").leftJustified(3, u'0', true).toInt();
    const QTime time(number(u"hour"), number(u"minute"), number(u"second"), milliseconds);
    if (!match.hasMatch() || !date.isValid() || !time.isValid())
        return std::nullopt;

    const int offset = (number(u"zoneHours") * 60 + number(u"zoneMinutes")) * 60;
    const QDateTime value =
        match.hasCaptured(u"zone")
            ? QDateTime(date, time, Qt::UTC).addSecs(match.captured(u"sign") == u'-' ? offset : -offset)
            : QDateTime(date, time);
    return value.isValid() ? std::optional(value) : std::nullopt;
}

} // namespace zz
