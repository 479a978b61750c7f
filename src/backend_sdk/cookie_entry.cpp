#include "backend_sdk/cookie_entry.h"

#include "base/json.h"

namespace zz::backend {
namespace {

Json jsonOf(const QString& text) {
    return parseJson(text.toUtf8()).value_or(Json());
}

std::optional<QList<Cookie>> readCookies(const Json& byName) {
    if (!byName.is_object())
        return std::nullopt;
    QList<Cookie> cookies;
    for (const Json& text : byName) {
        const std::optional<Cookie> cookie = Cookie::fromStored(asText(text).value_or(QString()));
        if (!cookie)
            return std::nullopt;
        cookies.append(*cookie);
    }
    return cookies;
}

template <class T> std::optional<QMap<QString, T>> readMap(const Json& object, std::optional<T> (*read)(const Json&)) {
    if (!object.is_object())
        return std::nullopt;
    QMap<QString, T> map;
    for (const auto& item : object.items()) {
        const std::optional<T> value = read(item.value());
        if (!value)
            return std::nullopt;
        map.insert(QString::fromStdString(item.key()), *value);
    }
    return map;
}

std::optional<CookiesByPath> readPaths(const Json& byPath) {
    return readMap(byPath, readCookies);
}

Json write(const QList<Cookie>& cookies, qint64 now) {
    Json byName = Json::object();
    for (const Cookie& cookie : cookies) {
        if (!cookie.isExpired(now))
            byName[cookie.name.toStdString()] = cookie.toStored();
    }
    return byName;
}

template <class T> Json write(const QMap<QString, T>& map, qint64 now) {
    Json object = Json::object();
    for (const auto& [key, value] : map.asKeyValueRange()) {
        if (Json written = write(value, now); !written.empty())
            object[key.toStdString()] = std::move(written);
    }
    return object;
}

} // namespace

std::optional<CookiesByPath> parseHostEntry(const QString& text) {
    return readPaths(jsonOf(text));
}

std::optional<CookiesByDomain> parseDomainsEntry(const QString& text) {
    return readMap(jsonOf(text), readPaths);
}

QString formatEntry(const CookiesByPath& cookies, qint64 now) {
    return QString::fromUtf8(dumpJson(write(cookies, now)));
}

QString formatEntry(const CookiesByDomain& cookies, qint64 now) {
    return QString::fromUtf8(dumpJson(write(cookies, now)));
}

QStringList parseIndex(const QString& text, StrayItems stray) {
    QStringList hosts;
    if (const Json list = jsonOf(text); list.is_array()) {
        for (const Json& item : list) {
            if (const std::optional<QString> host = asText(item))
                hosts.append(*host);
            else if (stray == StrayItems::emptyTheList)
                return {};
        }
    }
    return hosts;
}

QString formatIndex(const QStringList& hosts) {
    Json list = Json::array();
    for (const QString& host : hosts)
        list.push_back(host);
    return QString::fromUtf8(dumpJson(list));
}

} // namespace zz::backend
