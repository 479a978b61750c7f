#include "features/config/link/query.h"

#include "base/encoding.h"

#include <QHash>
#include <QStringTokenizer>

#include <algorithm>

namespace zz::links {

namespace {

std::optional<QString> decodeQueryComponent(QStringView text) {
    QString plain = text.toString().replace(u'+', u' ');
    if (!plain.contains(u'%'))
        return plain;
    return decodeUtf8(*decodePercent(plain, StrayPercent::kept));
}

} // namespace

std::optional<Query> Query::parse(QStringView text) {
    Query query;
    query.items_.reserve(text.count(u'&') + 1);
    for (const QStringView item : text.tokenize(u'&')) {
        const auto [rawKey, rawValue] = splitAtFirst(item, u"=");
        if (rawKey.isEmpty())
            continue;
        auto key = decodeQueryComponent(rawKey);
        auto value = decodeQueryComponent(rawValue.value_or(QStringView()));
        if (!key || !value)
            return std::nullopt;
        query.set(*std::move(key), *std::move(value));
    }
    return query;
}

Query Query::fromJson(const Json& object) {
    Query query;
    for (const auto& [key, value] : object.items()) {
        if (!value.is_null())
            query.set(QString::fromStdString(key),
                      value.is_string() ? value.get<QString>() : QString::fromUtf8(dumpJson(value)));
    }
    return query;
}

void Query::set(QString key, QString value) {
    items_.push_back({std::move(key), std::move(value)});
}

void Query::remove(std::string_view key) {
    std::erase_if(items_, [&](const Item& item) { return equals(item.key, key); });
}

const QString* Query::lookUp(std::string_view key) const {
    const auto found =
        std::find_if(items_.rbegin(), items_.rend(), [&](const Item& item) { return equals(item.key, key); });
    return found != items_.rend() ? &found->value : nullptr;
}

QString Query::text(std::string_view key, const QString& fallback) const {
    const QString* value = lookUp(key);
    return value ? *value : fallback;
}

QString Query::firstPresent(Words aliases) const {
    for (const std::string_view key : aliases) {
        if (const QString* value = lookUp(key))
            return *value;
    }
    return {};
}

QString Query::firstNonEmpty(Words aliases) const {
    for (const std::string_view key : aliases) {
        if (const QString* value = lookUp(key); value && !value->isEmpty())
            return *value;
    }
    return {};
}

std::optional<qint64> Query::integer(std::string_view key, qint64 min, qint64 max) const {
    const auto number = parseInteger(text(key));
    if (!number || *number < min || *number > max)
        return std::nullopt;
    return number;
}

bool Query::isOn(std::string_view key) const {
    return isOneOf(text(key), {"1", "true"});
}

bool Query::anyIsOne(Words keys) const {
    return std::ranges::any_of(keys, [this](std::string_view key) { return text(key) == u"1"; });
}

std::vector<Query::Item> Query::items() const {
    std::vector<Item> distinct;
    QHash<QString, size_t> positions;
    for (const Item& item : items_) {
        if (const auto known = positions.constFind(item.key); known != positions.cend()) {
            distinct[*known].value = item.value;
        } else {
            positions.insert(item.key, distinct.size());
            distinct.push_back(item);
        }
    }
    return distinct;
}

} // namespace zz::links
