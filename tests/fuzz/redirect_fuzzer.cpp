/// Redirects that a server chains: a request with credentials and a pinned address, then the `Location` of each hop.
/// The credentials never reach another origin, the pin never another host, and a hop stays within the request's policy.

#include "net/net_error.h"
#include "net/redirect.h"
#include "require.h"

#include <array>
#include <tuple>

namespace {

using namespace zz::net;
using zz::fuzz::require;

constexpr std::array statuses{301, 302, 303, 307, 308, 200};
constexpr std::array methods{"GET", "HEAD", "POST", "PUT"};
constexpr qsizetype maxHops = 5;

auto originOf(const QUrl& url) {
    return std::tuple(url.scheme(), url.host(), url.port(url.scheme() == "https" ? 443 : 80));
}

bool hasCredentials(const Headers& headers) {
    return std::ranges::any_of(headers, [](const Headers::Field& field) {
        return field.name.compare("authorization", Qt::CaseInsensitive) == 0 ||
               field.name.compare("cookie", Qt::CaseInsensitive) == 0;
    });
}

/// Line one is the first request's address, each further line the `Location` of a hop; the byte before them picks
/// the method, the policy and the statuses.
void follow(unsigned choice, const QStringList& lines) {
    HttpRequest request{.method = methods[choice % methods.size()],
                        .url = QUrl(lines[0]),
                        .headers = {{"Authorization", "Basic YTpi"}, {"cookie", "session=secret"}, {"Accept", "*/*"}},
                        .body = "body",
                        .route = {.pinnedAddress = "192.0.2.7"},
                        .redirects = Redirects((choice / methods.size()) % 3)};
    const HttpRequest first = request;
    for (const QString& location : lines.sliced(1).first(std::min(lines.size() - 1, maxHops))) {
        const HttpRequest before = request;
        HttpResponse response{.status = statuses[(choice + location.size()) % statuses.size()]};
        response.headers.add("Location", location);
        try {
            if (!followRedirect(request, response)) {
                require(request.url == before.url && request.headers == before.headers &&
                        request.method == before.method && request.body == before.body);
                return;
            }
        } catch (const NetError& error) {
            require(error.failure() == NetFailure::redirectRefused);
            return;
        }
        require(first.redirects != Redirects::none);
        require(request.url == before.url.resolved(QUrl(location)));
        require(request.method == "GET" || request.method == "HEAD");
        require(request.body.isEmpty());
        if (first.redirects == Redirects::sameOrigin)
            require(originOf(request.url) == originOf(first.url));
        if (before.url.scheme() == "https")
            require(request.url.scheme() == "https");
        if (hasCredentials(request.headers))
            require(originOf(request.url) == originOf(first.url));
        if (!request.route.pinnedAddress.isEmpty())
            require(request.url.host() == first.url.host());
        require(request.headers.value("Accept") == "*/*");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2)
        return 0;
    const QStringList lines =
        QString::fromUtf8(reinterpret_cast<const char*>(data) + 1, qsizetype(size) - 1).split(u'\n');
    follow(data[0], lines);
    return 0;
}
