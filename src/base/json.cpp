#include "base/json.h"

#include "base/encoding.h"

#include <limits>

namespace zz {
namespace {

/// Also refuses a raw NUL, which the parser would take for the end of the text.
bool isSafeToParse(QByteArrayView text) {
    int depth = 0;
    bool inString = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\0')
            return false;
        if (c == '"')
            inString = !inString;
        else if (inString)
            i += c == '\\';
        else if (c == ']' || c == '}')
            --depth;
        else if ((c == '[' || c == '{') && ++depth > maxJsonDepth)
            return false;
    }
    return true;
}

} // namespace

std::optional<Json> parseJson(QByteArrayView text) {
    if (!isSafeToParse(text))
        return std::nullopt;
    Json json = Json::parse(text.begin(), text.end(), nullptr, false);
    if (json.is_discarded())
        return std::nullopt;
    return std::optional<Json>(std::in_place, std::move(json));
}

QByteArray dumpJson(const Json& json, int indent) {
    return QByteArray::fromStdString(json.dump(indent, ' ', false, Json::error_handler_t::replace));
}

const Json& member(const Json& object, std::string_view name) {
    static const Json null;
    if (object.is_object()) {
        for (const auto& [key, value] : object.get_ref<const Json::object_t&>()) {
            if (key == name)
                return value;
        }
    }
    return null;
}

std::optional<QString> asText(const Json& json) {
    if (!json.is_string())
        return std::nullopt;
    return decodeUtf8Lossy(json.get_ref<const std::string&>());
}

std::optional<bool> asBool(const Json& json) {
    return json.is_boolean() ? std::optional(json.get<bool>()) : std::nullopt;
}

std::optional<qint64> asInteger(const Json& json) {
    if (json.is_number_unsigned() && json.get<quint64>() > quint64(std::numeric_limits<qint64>::max()))
        return std::nullopt;
    return json.is_number_integer() ? std::optional(json.get<qint64>()) : std::nullopt;
}

std::optional<double> asReal(const Json& json) {
    return json.is_number() ? std::optional(json.get<double>()) : std::nullopt;
}

} // namespace zz
