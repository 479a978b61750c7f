/// Whatever a server or a damaged entry holds, a cookie that is accepted can be sent, stored and read back unchanged.

#include "backend_sdk/cookie_entry.h"
#include "base/encoding.h"
#include "fuzz/require.h"
#include "net/headers.h"

namespace {

using namespace zz::backend;

constexpr qint64 now = 1'768'478'400;

using zz::fuzz::require;

void check(const Cookie& cookie) {
    require(zz::net::Headers{{"cookie", cookieHeader({cookie})}}.isSendable());
    require(Cookie::fromStored(cookie.toStored()) == cookie);
    require(parseHostEntry(formatEntry(CookiesByPath{{"/", {cookie}}}, now)).has_value());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const char* data, std::size_t size) {
    const QString text = zz::decodeUtf8Lossy(QByteArrayView(data, qsizetype(size)));
    for (const Cookie& cookie : parseSetCookieHeader(text))
        check(cookie);
    if (const auto cookie = Cookie::fromStored(text))
        check(*cookie);
    if (const auto entry = parseHostEntry(text))
        require(parseHostEntry(formatEntry(*entry, now)).has_value());
    if (const auto entry = parseDomainsEntry(text))
        require(parseDomainsEntry(formatEntry(*entry, now)).has_value());
    const QStringList skipped = parseIndex(text, StrayItems::skipped);
    if (const QStringList whole = parseIndex(text, StrayItems::emptyTheList); !whole.isEmpty())
        require(whole == skipped);
    return 0;
}
