#include "core/logger/log_sanitizer.h"

#include "core/settings/process_settings.h"

#include <QUrl>

#include <algorithm>
#include <mutex>
#include <optional>

// The patterns are scanned by hand, each below the regular expression it equals. An engine would need quadratic time
// for two of them, and matches nothing at all in a text with a lone surrogate or when it runs out of stack.

namespace zz {
namespace {

constexpr QStringView hiddenHost = u"<узел>";
constexpr QStringView hiddenAddress = u"<адрес скрыт>";
constexpr QStringView hiddenCollection = u"<коллекция>";
constexpr QStringView backendName = u"appwrite";
constexpr QStringView hiddenBackendName = u"backend";
constexpr QStringView schemeEnd = u"://";
/// How a stack-trace frame names one of the app's own source files: "source:zizuvidezez/src/app/main.cpp". There the
/// database id is the source tree's name, and is kept so that a shared trace still points at the file.
constexpr QStringView ownSourceScheme = u"source:";

constexpr qsizetype ipv4Groups = 4;
constexpr qsizetype ipv4GroupDigits = 3;
constexpr qsizetype ipv6GroupDigits = 4;
constexpr qsizetype ipv6FewestGroups = 5;

const QStringList& collectionNames() {
    [[clang::no_destroy]] static const QStringList names{"private_servers", "private_test",  "public_servers",
                                                         "payment_methods", "subscriptions", "plans",
                                                         "app_versions",    "crash_reports"};
    return names;
}

char16_t lower(char16_t c) {
    return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c;
}
bool isDigit(char16_t c) {
    return c >= u'0' && c <= u'9';
}
bool isLetter(char16_t c) {
    return lower(c) >= u'a' && lower(c) <= u'z';
}
bool isHex(char16_t c) {
    return isDigit(c) || (lower(c) >= u'a' && lower(c) <= u'f');
}
bool isHexOrColon(char16_t c) {
    return isHex(c) || c == u':';
}
bool isWord(char16_t c) {
    return isLetter(c) || isDigit(c) || c == u'_';
}
bool isLabel(char16_t c) {
    return isWord(c) || c == u'-';
}
bool isScheme(char16_t c) {
    return isLetter(c) || isDigit(c) || c == u'+' || c == u'.' || c == u'-';
}
bool isAuthority(char16_t c) {
    return c != u'/' && c != u'\\' && c != u'?' && c != u'#';
}
bool isUrlBody(char16_t c) {
    return !QChar::isSpace(c) && !std::u16string_view(u"\"'<>)]}").contains(c);
}

/// The character at `index`, or NUL outside the text.
char16_t at(QStringView text, qsizetype index) {
    return index >= 0 && index < text.size() ? text.utf16()[index] : u'\0';
}

bool isWordBoundary(QStringView text, qsizetype index) {
    return isWord(at(text, index - 1)) != isWord(at(text, index));
}

/// How many characters from `from` on belong to the class, counting no further than `limit`.
qsizetype runLength(QStringView text, qsizetype from, bool (*belongs)(char16_t),
                    qsizetype limit = std::numeric_limits<qsizetype>::max()) {
    qsizetype length = 0;
    while (length < limit && from + length < text.size() && belongs(at(text, from + length)))
        ++length;
    return length;
}

bool hasAt(QStringView text, qsizetype index, QStringView lowerCase) {
    for (qsizetype i = 0; i < lowerCase.size(); ++i) {
        if (lower(at(text, index + i)) != lowerCase.utf16()[i])
            return false;
    }
    return true;
}

/// The length of the first of `names` that stands at `index`, or 0.
qsizetype nameAt(QStringView text, qsizetype index, const QStringList& names) {
    for (const QString& name : names) {
        if (hasAt(text, index, name))
            return name.size();
    }
    return 0;
}

/// What a scanner found at one position: how far to go on, and whether that stretch is masked.
struct Span {
    qsizetype length = 0;
    bool masked = false;
};

template <class Scanner> QString mask(const QString& text, QStringView replacement, Scanner scan) {
    const QStringView view = text;
    QString result;
    qsizetype copied = 0;
    for (qsizetype index = 0; index < view.size();) {
        const Span span = scan(view, index);
        if (span.length > 0 && span.masked) {
            result.append(view.sliced(copied, index - copied)).append(replacement);
            copied = index + span.length;
        }
        index += std::max<qsizetype>(span.length, 1);
    }
    return copied == 0 ? text : result.append(view.sliced(copied));
}

/// The lower-cased host of what follows "://", or nothing when the port is no number.
std::optional<QString> hostOf(QStringView body) {
    QStringView host = body.first(runLength(body, 0, isAuthority));
    host = host.sliced(host.lastIndexOf(u'@') + 1);
    if (const qsizetype colon = host.indexOf(u':'); colon >= 0) {
        if (colon + 1 + runLength(host, colon + 1, isDigit) != host.size())
            return std::nullopt;
        host = host.first(colon);
    }
    return QString::fromUtf8(QByteArray::fromPercentEncoding(host.toUtf8())).toLower();
}

/// \b\d{1,3}(?:\.\d{1,3}){3}\b
qsizetype ipv4At(QStringView text, qsizetype start) {
    if (!isWordBoundary(text, start))
        return 0;
    qsizetype end = start;
    for (qsizetype group = 0; group < ipv4Groups; ++group) {
        if (group > 0 && at(text, end++) != u'.')
            return 0;
        const qsizetype digits = runLength(text, end, isDigit, ipv4GroupDigits);
        if (digits == 0)
            return 0;
        end += digits;
    }
    return isWordBoundary(text, end) ? end - start : 0;
}

/// \b(?:[0-9a-fA-F]{1,4}:){4,}[0-9a-fA-F]{1,4}\b
qsizetype fullIpv6At(QStringView text, qsizetype start) {
    if (!isWordBoundary(text, start))
        return 0;
    qsizetype groups = 0;
    qsizetype end = start;
    for (qsizetype next = start;; next = end + 1) {
        const qsizetype digits = runLength(text, next, isHex, ipv6GroupDigits);
        if (digits == 0 || !isWordBoundary(text, next + digits))
            break;
        ++groups;
        end = next + digits;
        if (at(text, end) != u':')
            break;
    }
    return groups >= ipv6FewestGroups ? end - start : 0;
}

/// (?:[0-9a-fA-F]{1,4})?::[0-9a-fA-F:]*
/// It has no word boundary, so it also takes from a C++ scope: "std::vector" loses "d::", while "Class::method" only
/// yields "::", which is no public address. A shared log rather hides a scope too many than an address.
qsizetype shortIpv6At(QStringView text, qsizetype start) {
    const qsizetype digits = runLength(text, start, isHex, ipv6GroupDigits);
    return hasAt(text, start + digits, u"::") ? runLength(text, start, isHexOrColon) : 0;
}

bool isPublicIpv6(QStringView address) {
    return address != u"::" && address != u"::1" && !hasAt(address, 0, u"fe80") && !hasAt(address, 0, u"fc") &&
           !hasAt(address, 0, u"fd");
}

QString maskIpv6(const QString& text) {
    return mask(text, hiddenAddress, [](QStringView view, qsizetype index) {
        qsizetype length = fullIpv6At(view, index);
        if (length == 0)
            length = shortIpv6At(view, index);
        return Span{length, length > 0 && isPublicIpv6(view.sliced(index, length))};
    });
}

QString maskBackendName(const QString& text) {
    return mask(text, hiddenBackendName, [](QStringView view, qsizetype index) {
        return hasAt(view, index, backendName) ? Span{backendName.size(), true} : Span{};
    });
}

/// The length of the first of `words` that stands at `index` as a whole word, or 0.
qsizetype wordAt(QStringView text, qsizetype index, const QStringList& words) {
    const qsizetype length = isWordBoundary(text, index) ? nameAt(text, index, words) : 0;
    return length > 0 && isWordBoundary(text, index + length) ? length : 0;
}

/// \b(?:word|word|...)\b
QString maskWords(const QString& text, const QStringList& words) {
    return mask(text, hiddenCollection, [&words](QStringView view, qsizetype index) {
        const qsizetype length = wordAt(view, index, words);
        return Span{length, length > 0};
    });
}

/// (\bsource:)?\b(?:id|...)\b, masked only without the prefix.
QString maskDatabaseIds(const QString& text, const QStringList& ids) {
    return mask(text, hiddenCollection, [&ids](QStringView view, qsizetype index) {
        if (isWordBoundary(view, index) && hasAt(view, index, ownSourceScheme)) {
            if (const qsizetype id = wordAt(view, index + ownSourceScheme.size(), ids); id > 0)
                return Span{ownSourceScheme.size() + id, false};
        }
        const qsizetype length = wordAt(view, index, ids);
        return Span{length, length > 0};
    });
}

/// Lower-cased and without ports. An empty name would match everywhere, and is dropped.
QStringList normalized(const QStringList& names) {
    QStringList result;
    for (const QString& name : names) {
        if (const QString bare = name.section(u':', 0, 0).toLower(); !bare.isEmpty())
            result.append(bare);
    }
    return result;
}

/// The endpoints join the own domains, so that one that was moved to another domain is not forgotten.
LogSanitizer sanitizerFor(const BuildSettings::Backend& backend) {
    QStringList hosts = backend.ownDomains;
    QStringList addresses = backend.addresses;
    const QStringList endpoints =
        backend.cdnHosts +
        QStringList{backend.apiDomain, QUrl(backend.gatewayEndpoint).host(), QUrl(backend.gatewayEnvelopeUrl).host()};
    for (const QString& endpoint : normalized(endpoints))
        (ipv4At(endpoint, 0) == endpoint.size() ? addresses : hosts).append(endpoint);
    return {hosts, addresses, backend.databaseId};
}

std::shared_ptr<const LogSanitizer> currentSanitizer() {
    [[clang::no_destroy]] static struct {
        std::mutex mutex;
        std::shared_ptr<const BuildSettings> settings;
        std::shared_ptr<const LogSanitizer> sanitizer;
    } cache;
    const std::scoped_lock lock(cache.mutex);
    if (auto settings = processSettings(); settings != cache.settings) {
        cache.sanitizer = std::make_shared<const LogSanitizer>(sanitizerFor(settings->backend));
        cache.settings = std::move(settings);
    }
    return cache.sanitizer;
}

} // namespace

QString sanitizeForLog(const QString& text) {
    return text.isEmpty() ? text : currentSanitizer()->sanitize(text);
}

LogSanitizer::LogSanitizer(const QStringList& ownHosts, const QStringList& ownAddresses, const QString& databaseId)
    : ownHosts_(normalized(ownHosts)), ownAddresses_(normalized(ownAddresses)), databaseIds_(normalized({databaseId})) {
}

QString LogSanitizer::sanitize(const QString& text) const {
    QString result = maskUrls(text);
    result = maskHosts(result);
    result = maskIpv4(result);
    result = maskIpv6(result);
    result = maskBackendName(result);
    result = maskWords(result, collectionNames());
    return maskDatabaseIds(result, databaseIds_);
}

bool LogSanitizer::isOwnHost(const QString& host) const {
    return std::ranges::any_of(ownHosts_, [&host](const QString& own) {
        return host == own || (host.endsWith(own) && at(host, host.size() - own.size() - 1) == u'.');
    });
}

bool LogSanitizer::isOwnIp(QStringView text) const {
    return ownAddresses_.contains(text);
}

/// [a-zA-Z][a-zA-Z0-9+.-]*://[^\s"'<>)\]}]+
QString LogSanitizer::maskUrls(const QString& text) const {
    return mask(text, hiddenAddress, [this](QStringView view, qsizetype index) {
        if (!isLetter(at(view, index)))
            return Span{};
        const qsizetype scheme = runLength(view, index, isScheme);
        if (!hasAt(view, index + scheme, schemeEnd))
            return Span{scheme, false};
        const qsizetype bodyStart = index + scheme + schemeEnd.size();
        const QStringView body = view.sliced(bodyStart, runLength(view, bodyStart, isUrlBody));
        const auto host = hostOf(body);
        return Span{bodyStart + body.size() - index, host && (isOwnHost(*host) || isOwnIp(*host))};
    });
}

/// (?:[A-Za-z0-9_-]+\.)*(?:host|host|...)
QString LogSanitizer::maskHosts(const QString& text) const {
    // Each chain of dotted labels is walked once, for the last own host that follows one of its dots. What is left of
    // the chain after that can only hold own hosts that begin in the middle of a label.
    qsizetype walked = 0;
    return mask(text, hiddenHost, [this, &walked](QStringView view, qsizetype index) {
        qsizetype length = nameAt(view, index, ownHosts_);
        if (index < walked)
            return Span{length, true};
        for (walked = index; isLabel(at(view, walked));) {
            walked += runLength(view, walked, isLabel);
            if (at(view, walked) != u'.')
                break;
            ++walked;
            if (const qsizetype host = nameAt(view, walked, ownHosts_); host > 0)
                length = walked + host - index;
        }
        return Span{length, true};
    });
}

QString LogSanitizer::maskIpv4(const QString& text) const {
    return mask(text, hiddenAddress, [this](QStringView view, qsizetype index) {
        const qsizetype length = ipv4At(view, index);
        return Span{length, length > 0 && isOwnIp(view.sliced(index, length))};
    });
}

QString obscureIp(const QString& address) {
    if (address.contains(u'.'))
        return address.section(u'.', 0, 0) + ".*.*." + address.section(u'.', -1);
    const qsizetype colon = address.indexOf(u':');
    if (colon < 0)
        return "*.*.*.*";
    QString result = address;
    std::replace_if(result.begin() + colon, result.end(), [](QChar c) { return c != u':'; }, QChar(u'*'));
    return result;
}

} // namespace zz
