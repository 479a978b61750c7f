#include "features/config/blocks/outbound.h"

namespace zz::links {

namespace {
constexpr size_t usualMemberCount = 12;
}

Outbounds one(std::optional<Json> outbound) {
    Outbounds outbounds;
    if (outbound)
        outbounds.push_back(*std::move(outbound));
    return outbounds;
}

Json newObject() {
    Json object = Json::object();
    object.get_ref<Json::object_t&>().reserve(usualMemberCount);
    return object;
}

Json enabledBlock() {
    Json block = newObject();
    block["enabled"] = true;
    return block;
}

Json newOutbound(const char* type, const QString& tag, const QString& server, qint64 port) {
    Json outbound = newObject();
    outbound["type"] = type;
    outbound["tag"] = tag;
    outbound["server"] = server;
    outbound["server_port"] = port;
    return outbound;
}

Json textList(const QStringList& texts) {
    Json list = Json::array();
    for (const QString& text : texts)
        list.emplace_back(text);
    return list;
}

void putText(Json& object, const char* key, const QString& text) {
    if (!text.isEmpty())
        object[key] = text;
}

void putChoice(Json& object, const char* key, const QString& text, Words allowed) {
    if (isOneOf(text, allowed))
        object[key] = text;
}

void putList(Json& object, const char* key, const QStringList& texts) {
    if (!texts.isEmpty())
        object[key] = textList(texts);
}

void putCommaList(Json& object, const char* key, const QString& text) {
    if (!text.isEmpty())
        object[key] = textList(text.split(u','));
}

void putFlag(Json& object, const char* key, bool on) {
    if (on)
        object[key] = true;
}

QString textMember(const Json& object, const char* key) {
    return asText(member(object, key)).value_or(QString());
}

std::optional<Json> readJsonObject(const QString& text) {
    auto json = parseJson(text.toUtf8());
    if (!json || !json->is_object())
        return std::nullopt;
    return *std::move(json);
}

std::optional<Json> readBase64JsonObject(QStringView text) {
    const auto decoded = tryDecodeBase64(text);
    if (!decoded)
        return std::nullopt;
    return readJsonObject(*decoded);
}

} // namespace zz::links
