#include "net/redirect.h"

#include "net/connection.h"

namespace zz::net {
namespace {

constexpr int seeOther = 303;

bool isRedirect(int status) {
    return status == 301 || status == 302 || status == seeOther || status == 307 || status == 308;
}

bool isSameOrigin(const QUrl& one, const QUrl& other) {
    return one.scheme() == other.scheme() && one.host() == other.host() && portOf(one) == portOf(other);
}

bool isAllowed(const HttpRequest& request, const QUrl& target) {
    if (!isDialable(target, {}))
        return false;
    if (request.redirects == Redirects::sameOrigin)
        return isSameOrigin(request.url, target);
    return target.scheme() == "https" || (target.scheme() == "http" && !isSecure(request.url));
}

} // namespace

bool followRedirect(HttpRequest& request, const HttpResponse& response) {
    const std::optional<QString> location = response.headers.value("Location");
    const bool onlyReads = request.method == "GET" || request.method == "HEAD";
    if (request.redirects == Redirects::none || !isRedirect(response.status) || !location)
        return false;
    if (!onlyReads && response.status != seeOther)
        return false;

    const QUrl reference(*location);
    const QUrl target = request.url.resolved(reference);
    if (!reference.isValid() || !isAllowed(request, target))
        throw NetError(NetFailure::redirectRefused);

    if (!isSameOrigin(request.url, target)) {
        request.headers.remove("Authorization");
        request.headers.remove("Cookie");
    }
    if (target.host() != request.url.host())
        request.route.pinnedAddress.clear();
    if (!onlyReads) {
        request.method = "GET";
        request.headers.remove("Content-Type");
    }
    request.body.clear();
    request.url = target;
    return true;
}

} // namespace zz::net
