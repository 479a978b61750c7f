#include "features/auth/model/session_description.h"

#include "base/date_time.h"
#include "core/localization/translations.h"
#include "core/utils/date_time_formatter.h"

#include <QRegularExpression>

#include <chrono>

namespace zz {
namespace {

struct ClientParts {
    QString application;
    QString model;
};

DeviceKind kindOf(const QString& osName) {
    const QString name = osName.toLower();
    if (name.contains("android"))
        return DeviceKind::android;
    if (name.contains("ios") || name.contains("mac"))
        return DeviceKind::apple;
    return name.contains("windows") ? DeviceKind::windows : DeviceKind::other;
}

/// For a name such as "App (Android 14; Pixel 8)".
ClientParts partsOfBracketedName(const QString& before, const QString& inside) {
    static const QRegularExpression systemName("windows|android|ios", QRegularExpression::CaseInsensitiveOption);
    const QString application = before.contains("browser", Qt::CaseInsensitive) ? QString() : before.trimmed();
    const QStringList pieces = inside.split(';');
    if (pieces.size() > 1)
        return {application, pieces[1].trimmed()};
    return {application, inside.contains(systemName) ? QString() : inside.trimmed()};
}

QString applicationOfPlainName(const backend::Session& session) {
    static const QRegularExpression noise("browser|android|windows|nt", QRegularExpression::CaseInsensitiveOption);
    const QString name = QString(session.clientName).remove(noise).trimmed();
    const QString& version = session.clientVersion;
    if (name.isEmpty() || name.toLower() == session.osName.toLower())
        return version.isEmpty() ? QString() : 'v' + version;
    return name.contains(version) ? name : name + ' ' + version;
}

ClientParts clientPartsOf(const backend::Session& session) {
    const QString& name = session.clientName;
    const qsizetype open = name.indexOf('(');
    const qsizetype close = name.indexOf(')');
    if (open >= 0 && open < close)
        return partsOfBracketedName(name.left(open), name.sliced(open + 1, close - open - 1));
    return {applicationOfPlainName(session), {}};
}

} // namespace

SessionDescription SessionDescription::of(const backend::Session& session, const Translations& t) {
    const QString system = (session.osName + ' ' + session.osVersion).trimmed();
    const ClientParts client = clientPartsOf(session);
    const QString device =
        session.deviceModel.isEmpty() ? client.model : (session.deviceBrand + ' ' + session.deviceModel).trimmed();

    QString title = device;
    QStringList details;
    if (device.isEmpty())
        title = system.isEmpty() ? t.account.unknownDevice() : system;
    else if (!system.isEmpty())
        details << system;
    if (!title.contains(client.application))
        details << client.application;

    const QString country = session.countryName.isEmpty() ? "..." : session.countryName;
    return {.kind = kindOf(session.osName),
            .title = title,
            .details = details.join(" • "),
            .address = session.ip + " (" + country + ')'};
}

QString lastActivityText(const backend::Session& session, const QDateTime& now, const Translations& t) {
    using namespace std::chrono;
    const auto time = parseIsoDateTime(session.updatedAt.isEmpty() ? session.createdAt : session.updatedAt);
    if (!time)
        return {};

    const milliseconds elapsed(time->msecsTo(now));
    if (elapsed < minutes(1))
        return t.account.lastActivityJustNow();
    if (elapsed < hours(1))
        return t.account.lastActivityMinutes(floor<minutes>(elapsed).count());
    if (elapsed < days(1))
        return t.account.lastActivityHours(floor<hours>(elapsed).count());
    if (elapsed < weeks(1))
        return t.account.lastActivityDays(floor<days>(elapsed).count());
    return t.account.lastActivityDate(DateTimeFormatter::format(time->toLocalTime()));
}

} // namespace zz
