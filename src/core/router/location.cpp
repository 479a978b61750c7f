#include "core/router/location.h"

#include <QStringList>
#include <QUrl>

namespace zz {

Location Location::parse(const QString& text) {
    const QString known = text.section(u'#', 0, 0);
    Location location{.path = '/' + known.section(u'?', 0, 0).split(u'/', Qt::SkipEmptyParts).join(u'/')};
    const auto decoded = [](const QString& part) { return QUrl::fromPercentEncoding(part.toUtf8()); };
    for (const QString& pair : known.section(u'?', 1).split(u'&', Qt::SkipEmptyParts))
        location.query[decoded(pair.section(u'=', 0, 0))] = decoded(pair.section(u'=', 1));
    return location;
}

QString Location::toString() const {
    QStringList pairs;
    for (const auto& [name, value] : query)
        pairs.append(QString::fromLatin1(QUrl::toPercentEncoding(name) + '=' + QUrl::toPercentEncoding(value)));
    return pairs.isEmpty() ? path : path + '?' + pairs.join(u'&');
}

} // namespace zz
