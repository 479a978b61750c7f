#include "features/config/blocks/tls.h"

#include "features/config/blocks/outbound.h"

namespace zz::links {

namespace {

constexpr qsizetype realityKeyBytes = 32;
constexpr qsizetype maxShortIdDigits = 16;
constexpr QStringView echBegin = u"-----BEGIN ECH CONFIGS-----";
constexpr QStringView echEnd = u"-----END ECH CONFIGS-----";

/// The core wants PEM lines; links carry PEM, base64 of PEM, or base64 of the bare configuration.
std::optional<QStringList> normalizeEchConfig(const QString& value) {
    const QString text = decodeComponentSafe(value).trimmed();
    if (auto lines = pemLines(text, echBegin))
        return lines;
    const auto bytes = tryDecodeBase64Bytes(text);
    if (!bytes || bytes->isEmpty())
        return std::nullopt;
    return QStringList{echBegin.toString(), QString::fromLatin1(bytes->toBase64()), echEnd.toString()};
}

bool applyReality(const Query& query, Json& tls) {
    const QString publicKey = query.text("pbk");
    if (publicKey.isEmpty())
        return true;
    const QString shortId = query.text("sid");
    if (!readRealityPublicKey(publicKey) || !isRealityShortId(shortId))
        return false;

    Json reality = enabledBlock();
    reality["public_key"] = publicKey;
    putText(reality, "short_id", shortId);
    tls["reality"] = std::move(reality);
    return true;
}

bool applyTlsLayers(const Query& query, Json& tls, bool reality) {
    if (const QString fingerprint = query.text("fp"); !fingerprint.isEmpty())
        putUtls(tls, fingerprint);
    else if (reality)
        putUtls(tls, "chrome");
    return reality ? applyReality(query, tls) : applyEch(query, tls);
}

} // namespace

std::optional<Json> parseStreamTls(const Link& link) {
    const Query& query = link.query;
    const bool reality = query.text("security") == u"reality";
    const QString alpn = query.text("alpn");

    Json tls = enabledBlock();
    tls["server_name"] = query.text("sni", link.host);
    putFlag(tls, "insecure", query.anyIsOne({"allowInsecure", "insecure"}));
    putCommaList(tls, "alpn", alpn.isEmpty() && query.text("type") == u"grpc" && !reality ? "h2" : alpn);
    if (!applyTlsLayers(query, tls, reality) || !applyTlsTricks(query, tls, reality))
        return std::nullopt;
    return tls;
}

std::optional<Json> parseQuicTls(const Query& query, const QString& serverName, bool insecure) {
    Json tls = enabledBlock();
    putText(tls, "server_name", serverName);
    putFlag(tls, "insecure", insecure);
    putCommaList(tls, "alpn", query.text("alpn"));
    if (!applyEch(query, tls))
        return std::nullopt;
    return tls;
}

bool applyEch(const Query& query, Json& tls) {
    const QString config = query.firstPresent({"echcfg", "ech_config", "ech-config"});
    if (config.isEmpty() && !query.isOn("ech"))
        return true;

    Json ech = enabledBlock();
    if (!config.isEmpty()) {
        const auto lines = normalizeEchConfig(config);
        if (!lines)
            return false;
        ech["config"] = textList(*lines);
    }
    putFlag(ech, "pq_signature_schemes_enabled", query.isOn("pqss"));
    tls["ech"] = std::move(ech);
    return true;
}

bool applyTlsTricks(const Query& query, Json& tls, bool reality) {
    if (reality)
        return true;

    Json tricks;
    putFlag(tricks, "mixedcase_sni", query.isOn("mc"));
    if (query.text("padmode") == u"random") {
        const QString size = query.text("padsize", "1200-1500");
        if (!isIntRange(size))
            return false;
        tricks["padding_mode"] = "random";
        tricks["padding_size"] = size;
        putText(tricks, "padding_sni", query.text("padsni"));
        putUtls(tls, "custom");
    }
    if (!tricks.empty())
        tls["tls_tricks"] = std::move(tricks);
    return true;
}

void putUtls(Json& tls, const QString& fingerprint) {
    Json utls = enabledBlock();
    utls["fingerprint"] = fingerprint;
    tls["utls"] = std::move(utls);
}

std::optional<QByteArray> readRealityPublicKey(QStringView text) {
    return tryDecodeKey(text, realityKeyBytes);
}

bool isRealityShortId(QStringView text) {
    return text.isEmpty() || (text.size() <= maxShortIdDigits && isHexBytes(text));
}

std::optional<TlsFragment> tlsFragment(const Query& query) {
    TlsFragment listed;
    if (const QString value = query.text("fragment"); value.contains(u',')) {
        // "[packets,]size,sleep"
        const QStringList pieces = splitTrimmed(value);
        const qsizetype first = pieces.size() > 2 ? 1 : 0;
        listed = {pieces[first], pieces[first + 1]};
    }
    TlsFragment fragment{query.text("fgsize", listed.size), query.text("fgsleep", listed.sleep)};
    if (!isIntRange(fragment.size) || !isIntRange(fragment.sleep))
        return std::nullopt;
    return fragment;
}

void putTlsFragment(Json& outbound, const Query& query) {
    if (const auto fragment = tlsFragment(query))
        outbound["tls_fragment"] = {{"enabled", true}, {"size", fragment->size}, {"sleep", fragment->sleep}};
}

} // namespace zz::links
