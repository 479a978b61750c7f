#include "features/config/blocks/xhttp.h"

#include "base/encoding.h"
#include "features/config/blocks/outbound.h"

namespace zz::links {

namespace {

/// An integer, or the text "N-M".
std::optional<Json> xhttpRange(const Json& value, bool positive = false) {
    if (const auto number = asInteger(value); number && (!positive || *number > 0))
        return Json(*number);
    if (!value.is_string())
        return std::nullopt;

    const QString text = value.get<QString>().trimmed();
    const auto isBound = [&](QStringView digits) {
        return isDigits(digits) && (!positive || parseInteger(digits) > 0);
    };
    if (const auto [low, high] = splitAtFirst(text, u"-"); high && isBound(low) && isBound(*high))
        return Json(text);
    return std::nullopt;
}

std::optional<Json> xhttpHeaders(const Json& value) {
    if (!value.is_object())
        return std::nullopt;
    Json headers = Json::object();
    for (const auto& [name, text] : value.items()) {
        // The names are distinct already, so the object's linear search for each can be skipped.
        if (text.is_string() && asciiLower(QString::fromStdString(name)) != u"host")
            headers.get_ref<Json::object_t&>().emplace_back(name, text);
    }
    if (headers.empty())
        return std::nullopt;
    return headers;
}

std::optional<Json> xhttpXmux(const Json& value) {
    Json xmux = Json::object();
    for (const char* key :
         {"maxConcurrency", "maxConnections", "cMaxReuseTimes", "hMaxRequestTimes", "hMaxReusableSecs"})
        putOptional(xmux, key, xhttpRange(member(value, key)));
    putOptional(xmux, "hKeepAlivePeriod", asInteger(member(value, "hKeepAlivePeriod")));
    // The two limits exclude each other.
    if (xmux.empty() || (xmux.contains("maxConnections") && xmux.contains("maxConcurrency")))
        return std::nullopt;
    return xmux;
}

std::optional<Json> decodeXhttpExtra(const QString& text) {
    if (auto object = readJsonObject(text))
        return object;
    return readBase64JsonObject(text);
}

void copySizes(Json& settings, const Json& extra) {
    for (const char* key : {"scMaxEachPostBytes", "scMinPostsIntervalMs", "scStreamUpServerSecs", "uplinkChunkSize"})
        putOptional(settings, key, xhttpRange(member(extra, key)));
    putOptional(settings, "xPaddingBytes", xhttpRange(member(extra, "xPaddingBytes"), true));
    putOptional(settings, "scMaxBufferedPosts", asInteger(member(extra, "scMaxBufferedPosts")));
    if (const auto bytes = asInteger(member(extra, "serverMaxHeaderBytes")); bytes >= 0)
        settings["serverMaxHeaderBytes"] = *bytes;
}

void copyRequestShape(Json& settings, const Json& extra, bool packetUp) {
    for (const char* key : {"noGRPCHeader", "noSSEHeader", "xPaddingObfsMode"}) {
        if (const Json& value = member(extra, key); value.is_boolean())
            settings[key] = value;
    }
    for (const char* key : {"xPaddingKey", "xPaddingHeader", "sessionKey", "seqKey", "uplinkDataKey"})
        putText(settings, key, textMember(extra, key));

    const auto copyChoice = [&](const char* key, Words allowed) {
        putChoice(settings, key, textMember(extra, key), allowed);
    };
    copyChoice("xPaddingPlacement", {"cookie", "header", "query", "queryInHeader"});
    copyChoice("xPaddingMethod", {"repeat-x", "tokenish"});
    copyChoice("sessionPlacement", {"path", "cookie", "header", "query"});
    copyChoice("seqPlacement", {"path", "cookie", "header", "query"});
    copyChoice("uplinkDataPlacement", {"auto", "body"});
    if (packetUp)
        copyChoice("uplinkDataPlacement", {"cookie", "header"});

    if (const QString method = textMember(extra, "uplinkHTTPMethod").toUpper(); packetUp || method != u"GET")
        putText(settings, "uplinkHTTPMethod", method);
}

} // namespace

void putXhttpExtra(Json& settings, const QString& extra, const QString& mode) {
    const auto object = decodeXhttpExtra(extra.trimmed());
    if (!object)
        return;
    copySizes(settings, *object);
    copyRequestShape(settings, *object, mode == u"packet-up");
    putOptional(settings, "headers", xhttpHeaders(member(*object, "headers")));
    putOptional(settings, "xmux", xhttpXmux(member(*object, "xmux")));
}

} // namespace zz::links
