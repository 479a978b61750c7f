/// JSON that keeps the order of its members, and the safe ways to read and write it.
#pragma once

#include <QByteArray>
#include <QString>

#include <nlohmann/json.hpp>
#include <optional>

template <> struct nlohmann::adl_serializer<QString> {
    template <class J> static void to_json(J& json, const QString& text) { json = text.toStdString(); }
    template <class J> static void from_json(const J& json, QString& text);
};

namespace zz {

using Json = nlohmann::ordered_json;

/// Copying and dumping recurse, so deeper documents are refused.
inline constexpr int maxJsonDepth = 128;

/// None for anything but one valid UTF-8 document. Use this, not `Json::parse`, whose errors quote the input.
std::optional<Json> parseJson(QByteArrayView text);

/// Compact unless `indent` is given. Never throws: invalid UTF-8 becomes U+FFFD.
QByteArray dumpJson(const Json& json, int indent = -1);

/// The member, or a null value when `object` is no object or lacks it.
const Json& member(const Json& object, std::string_view name);

/// Each gives none for a value of another type.
std::optional<QString> asText(const Json& json);
std::optional<bool> asBool(const Json& json);
/// None also for 443.0 and for what 64 signed bits cannot hold.
std::optional<qint64> asInteger(const Json& json);
/// Any number.
std::optional<double> asReal(const Json& json);

} // namespace zz

template <class J> void nlohmann::adl_serializer<QString>::from_json(const J& json, QString& text) {
    json.template get_ref<const std::string&>(); // Throws for another type, as every conversion does.
    text = *zz::asText(json);
}
