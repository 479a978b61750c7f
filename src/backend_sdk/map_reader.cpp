#include "backend_sdk/map_reader.h"

#include <algorithm>
#include <utility>

namespace zz::backend {
namespace {

[[noreturn]] void refuse(const char* name) {
    throw FormatException(QString("\"%1\" is missing or of the wrong kind").arg(name));
}

template <class T> T required(std::optional<T> value, const char* name) {
    if (!value)
        refuse(name);
    return *value;
}

} // namespace

QString textForm(const Json& value) {
    return value.is_string() ? *asText(value) : QString::fromUtf8(dumpJson(value));
}

MapReader::MapReader(const Json& map) : map_(map) {
    if (!map.is_object())
        throw FormatException("not a JSON object");
}

QString MapReader::textForm(const char* name) const {
    return backend::textForm(member(map_, name));
}

QString MapReader::text(const char* name) const {
    return required(asText(member(map_, name)), name);
}

bool MapReader::boolean(const char* name) const {
    return required(asBool(member(map_, name)), name);
}

int MapReader::integer(const char* name) const {
    const qint64 value = required(asInteger(member(map_, name)), name);
    if (!std::in_range<int>(value))
        refuse(name);
    return int(value);
}

double MapReader::number(const char* name) const {
    return required(asReal(member(map_, name)), name);
}

const Json& MapReader::object(const char* name) const {
    return checked(name, &Json::is_object);
}

const Json& MapReader::list(const char* name) const {
    return checked(name, &Json::is_array);
}

const Json& MapReader::objects(const char* name) const {
    const Json& items = list(name);
    if (!std::all_of(items.begin(), items.end(), [](const Json& item) { return item.is_object(); }))
        refuse(name);
    return items;
}

QStringList MapReader::texts(const char* name) const {
    QStringList result;
    for (const Json& item : list(name))
        result.append(required(asText(item), name));
    return result;
}

const Json& MapReader::objectOrEmpty(const char* name) const {
    static const Json empty = Json::object();
    return member(map_, name).is_null() ? empty : object(name);
}

const Json& MapReader::listOrEmpty(const char* name) const {
    static const Json empty = Json::array();
    return member(map_, name).is_null() ? empty : list(name);
}

QStringList MapReader::textsOrEmpty(const char* name) const {
    return member(map_, name).is_null() ? QStringList() : texts(name);
}

const Json& MapReader::checked(const char* name, bool (Json::*isKind)() const noexcept) const {
    const Json& value = member(map_, name);
    if (!(value.*isKind)())
        refuse(name);
    return value;
}

} // namespace zz::backend
