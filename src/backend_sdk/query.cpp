#include "backend_sdk/query.h"

namespace zz::backend {
namespace {

QString textOf(const Json& query) {
    return QString::fromUtf8(dumpJson(query));
}

} // namespace

QString Query::equal(const QString& attribute, const Json& value) {
    Json values = Json::array();
    values.push_back(value);
    return textOf({{"method", "equal"}, {"attribute", attribute}, {"values", values}});
}

QString Query::orderAsc(const QString& attribute) {
    return textOf({{"method", "orderAsc"}, {"attribute", attribute}});
}

QString Query::orderDesc(const QString& attribute) {
    return textOf({{"method", "orderDesc"}, {"attribute", attribute}});
}

QString Query::limit(int limit) {
    return textOf({{"method", "limit"}, {"values", Json::array({limit})}});
}

QString ID::unique(const Clock& clock, Random& random) {
    constexpr int hex = 16;
    constexpr int microsecondDigits = 5;
    constexpr int randomDigits = 7;

    const Duration now = clock.wallTime().time_since_epoch();
    QString id = QString::number(now / 1s, hex) +
                 QString::number((now % 1s).count(), hex).rightJustified(microsecondDigits, '0');
    for (int i = 0; i < randomDigits; ++i)
        id += QString::number(random.nextInt(hex), hex);
    return id;
}

} // namespace zz::backend
