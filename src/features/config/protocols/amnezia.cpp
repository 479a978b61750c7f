#include "features/config/protocols/amnezia.h"

#include "base/encoding.h"
#include "features/config/blocks/outbound.h"

#include <algorithm>
#include <array>

namespace zz::links {

namespace {

constexpr qint64 maxPacketBytes = 1280;
constexpr qint64 maxTransportJunk = 64;
constexpr qint64 initiationBytes = 148;
constexpr qint64 responseBytes = 92;
/// Header protection needs this much junk before each of the four messages.
constexpr qint64 minProtectedJunk = 12;
constexpr qsizetype headerKeyBytes = 32;

/// 1 to 4 are WireGuard's own message types.
constexpr IntRange headerBounds{5, 0xFFFF'FFFF};
constexpr IntRange timerBounds{1, 3600};
constexpr IntRange paddingBounds{0, 512};
constexpr IntRange waitTagBounds{0, 5000};
constexpr IntRange randomTagBounds{1, 1000};
constexpr qint64 counterTagBytes = 8;

/// A link may use either name; the outbound uses the second.
struct Parameter {
    const char* linkKey;
    const char* key;

    QString in(const Query& query) const { return query.firstNonEmpty({linkKey, key}); }
};

constexpr std::array<Parameter, 4> junkParameters{
    {{"s1", "awg_init_junk"}, {"s2", "awg_response_junk"}, {"s3", "awg_cookie_junk"}, {"s4", "awg_transport_junk"}}};
constexpr Parameter headerParameters[] = {{"h1", "awg_init_header"},
                                          {"h2", "awg_response_header"},
                                          {"h3", "awg_cookie_header"},
                                          {"h4", "awg_transport_header"}};
constexpr Parameter signatureParameters[] = {
    {"i1", "awg_i1"}, {"i2", "awg_i2"}, {"i3", "awg_i3"}, {"i4", "awg_i4"}, {"i5", "awg_i5"}};
constexpr Parameter timerParameters[] = {{"rekeyaftertime", "awg_rekey_after"},
                                         {"rekeytimeout", "awg_rekey_timeout"},
                                         {"rejectaftertime", "awg_reject_after"},
                                         {"keepalivetimeout", "awg_keepalive"},
                                         {"maxhandshakeattempts", "awg_max_attempts"}};

using JunkSizes = std::array<qint64, junkParameters.size()>;

Query withLowerKeysAndTrimmedValues(const Query& query) {
    Query normalized;
    for (const auto& [key, value] : query.items())
        normalized.set(key.toLower(), value.trimmed());
    return normalized;
}

bool isUnset(const QString& text) {
    return isOneOf(text, {"", "0"});
}

/// Writes a value or range that lies within `bounds`, and gives it back; nothing when it does not.
std::optional<IntRange> putRange(Json& outbound, const char* key, const QString& text, IntRange bounds) {
    const auto range = readIntRange(text);
    if (!range || range->low < bounds.low || range->high > bounds.high)
        return std::nullopt;
    if (range->low == range->high)
        outbound[key] = range->low;
    else
        outbound[key] = QString(QString::number(range->low) + "-" + QString::number(range->high));
    return range;
}

std::optional<JunkSizes> putJunkSizes(const Query& query, Json& outbound) {
    JunkSizes sizes{};
    for (size_t i = 0; i < sizes.size(); ++i) {
        const QString text = junkParameters[i].in(query);
        sizes[i] = text.isEmpty() ? 0 : parseInteger(text).value_or(-1);
        if (sizes[i] < 0 || sizes[i] > maxPacketBytes)
            return std::nullopt;
        if (sizes[i] != 0)
            outbound[junkParameters[i].key] = sizes[i];
    }
    // The peer tells the two handshake messages apart by their sizes.
    const auto [initiation, response, cookie, transport] = sizes;
    if (transport > maxTransportJunk || initiation + initiationBytes == response + responseBytes)
        return std::nullopt;
    return sizes;
}

bool putHeaders(const Query& query, Json& outbound) {
    std::vector<IntRange> taken;
    for (const Parameter& header : headerParameters) {
        const QString text = header.in(query);
        if (isUnset(text))
            continue;
        const auto range = putRange(outbound, header.key, text, headerBounds);
        const auto overlaps = [&](IntRange other) { return range->low <= other.high && other.low <= range->high; };
        if (!range || std::ranges::any_of(taken, overlaps))
            return false;
        taken.push_back(*range);
    }
    // A custom header overwrites the reserved bytes.
    return taken.empty() || !outbound.contains("reserved");
}

/// How many bytes the tag between "<" and ">" adds to a signature packet; nothing for an invalid tag.
std::optional<qint64> signatureTagBytes(QStringView tag) {
    tag = tag.trimmed();
    const QStringView name(tag.begin(), std::ranges::find_if(tag, [](QChar c) { return c.isSpace(); }));
    const QStringView argument = tag.sliced(name.size()).trimmed();
    const auto number = parseInteger(argument);
    const auto within = [&](IntRange bounds) { return number && *number >= bounds.low && *number <= bounds.high; };

    if (name == u"b") {
        const QStringView digits = argument.startsWith(u"0x") ? argument.sliced(2) : argument;
        return isHexBytes(digits) ? std::optional<qint64>(digits.size() / 2) : std::nullopt;
    }
    if (isOneOf(name, {"t", "c"}))
        return counterTagBytes;
    if (name == u"wt" && within(waitTagBounds))
        return 0;
    if (isOneOf(name, {"r", "rc", "rd"}) && within(randomTagBounds))
        return number;
    return std::nullopt;
}

bool isAmneziaSignature(QStringView text) {
    const QList<QStringView> pieces = text.split(u'<');
    qint64 total = 0;
    for (const QStringView piece : pieces.sliced(1)) {
        const auto [tag, rest] = splitAtFirst(piece, u">");
        const auto bytes = rest ? signatureTagBytes(tag) : std::nullopt;
        if (!bytes)
            return false;
        total += *bytes;
    }
    return pieces.size() > 1 && total <= maxPacketBytes;
}

bool putSignatures(const Query& query, Json& outbound) {
    QStringList templates;
    bool any = false;
    for (const Parameter& signature : signatureParameters) {
        const QString text = signature.in(query);
        if (!text.isEmpty() && !isAmneziaSignature(text))
            return false;
        any |= !text.isEmpty();
        templates.append(text);
    }
    if (any)
        outbound["awg_signatures"] = textList(templates);
    return true;
}

std::optional<QString> amneziaHeaderKeyHex(const QString& text) {
    if (text.size() == 2 * headerKeyBytes && isHex(text))
        return text.toLower();
    const auto key = tryDecodeKey(text, headerKeyBytes);
    if (!key || key->count('\0') == headerKeyBytes)
        return std::nullopt;
    return QString::fromLatin1(key->toHex());
}

bool putHeaderKey(const Query& query, Json& outbound, const JunkSizes& junk) {
    const QString text = query.firstNonEmpty({"hpk", "headerprotectionkey", "awg_header_key"});
    if (text.isEmpty())
        return true;
    const auto key = amneziaHeaderKeyHex(text);
    if (!key || std::ranges::min(junk) < minProtectedJunk)
        return false;
    outbound["awg_header_key"] = *key;
    return true;
}

bool putPaddingAndSwitches(const Query& query, Json& outbound) {
    const QString padding = query.firstNonEmpty({"cpa", "contentpaddingaddition", "awg_content_padding"});
    if (!padding.isEmpty() && !putRange(outbound, "awg_content_padding", padding, paddingBounds))
        return false;
    putFlag(outbound, "awg_random_trailers",
            isTruthy(query.firstNonEmpty({"rt", "randomtrailers", "awg_random_trailers"})));
    putFlag(outbound, "awg_disable_cookies",
            isTruthy(query.firstNonEmpty({"dc", "disablecookies", "awg_disable_cookies"})));
    return true;
}

bool putTimers(const Query& query, Json& outbound) {
    for (const Parameter& timer : timerParameters) {
        if (const QString text = timer.in(query); !isUnset(text) && !putRange(outbound, timer.key, text, timerBounds))
            return false;
    }
    return true;
}

} // namespace

bool applyAmnezia(const Query& linkQuery, Json& outbound) {
    const Query query = withLowerKeysAndTrimmedValues(linkQuery);
    const auto junk = putJunkSizes(query, outbound);
    return junk && putHeaders(query, outbound) && putSignatures(query, outbound) &&
           putHeaderKey(query, outbound, *junk) && putPaddingAndSwitches(query, outbound) && putTimers(query, outbound);
}

} // namespace zz::links
