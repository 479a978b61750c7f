#include "helpdesk_sdk/model/json_fields.h"

#include "base/encoding.h"

#include <cmath>

namespace zz::helpdesk {
namespace {

template <class T> T required(std::optional<T> value, const char* key) {
    if (!value)
        throw FormatException(key);
    return *std::move(value);
}

template <class T> std::optional<T> nullable(const Json& json, std::optional<T> (*read)(const Json&), const char* key) {
    return json.is_null() ? std::nullopt : std::optional(required(read(json), key));
}

} // namespace

std::optional<qint64> truncatedNumber(const Json& json) {
    if (!json.is_number_float())
        return asInteger(json);
    const double real = json.get<double>();
    return std::abs(real) < 0x1p63 ? std::optional(qint64(real)) : std::nullopt;
}

JsonFields::JsonFields(const Json& object) : object_(object) {
    if (!object.is_object())
        throw FormatException("expected an object");
}

std::optional<QString> JsonFields::text(const char* key) const {
    return nullable(any(key), asText, key);
}

std::optional<bool> JsonFields::flag(const char* key) const {
    return nullable(any(key), asBool, key);
}

std::optional<qint64> JsonFields::number(const char* key) const {
    return nullable(any(key), truncatedNumber, key);
}

qint64 JsonFields::requiredNumber(const char* key) const {
    return required(number(key), key);
}

qint64 JsonFields::id(const char* key) const {
    if (const auto digits = asText(any(key)))
        return parseInteger(*digits).value_or(0);
    return required(asInteger(any(key)), key);
}

const Json& JsonFields::array(const char* key) const {
    const Json& value = any(key);
    if (!value.is_null() && !value.is_array())
        throw FormatException(key);
    return value;
}

} // namespace zz::helpdesk
