#include "backend_sdk/query_string.h"

#include "backend_sdk/map_reader.h"

#include <QUrl>

namespace zz::backend {

QString queryString(const Json& params) {
    QStringList pairs;
    const auto add = [&](const QString& name, const Json& value) {
        pairs.append(
            QString::fromLatin1(QUrl::toPercentEncoding(name) + '=' + QUrl::toPercentEncoding(textForm(value))));
    };
    for (const auto& param : params.items()) {
        const QString name = QString::fromStdString(param.key());
        if (!param.value().is_array()) {
            add(name, param.value());
            continue;
        }
        for (const Json& item : param.value())
            add(name + "[]", item);
    }
    return pairs.join('&');
}

} // namespace zz::backend
