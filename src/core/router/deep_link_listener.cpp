#include "core/router/deep_link_listener.h"

#include "core/logger/logger.h"
#include "core/router/router.h"
#include "core/services/deep_link_service.h"

#include <QUrl>

namespace zz {
namespace {

/// Stays escaped: a decoded "%2F" or "%3F" would change what the path means to the router.
QString routerPath(const QString& link) {
    const QUrl url(link);
    if (!url.isValid())
        throw Error("the link is not a URI");
    QString path = u'/' + url.host(QUrl::FullyEncoded) + url.path(QUrl::FullyEncoded);
    return path.replace("//", "/");
}

void openLink(Router& router, const QString& link) {
    Logger::auth().info("DeepLinkListener: Received link string: \"" + link + '"');
    try {
        const QString path = routerPath(link);
        Logger::auth().info("DeepLinkListener: Parsed full path: \"" + path + "\". Navigating...");
        router.go(path);
    } catch (...) {
        Logger::auth().error("DeepLinkListener: FAILED to parse or navigate deep link", std::current_exception());
    }
}

std::monostate followLinks(const Ref& ref) {
    Logger::auth().info(">>>> DeepLinkListener PROVIDER IS NOW ACTIVE! <<<<");
    const auto router = ref.watch(routerProvider);
    const Stream<QString> links = ref.watch(deepLinkServiceProvider)->linkStream();
    ref.own(links.listen([router](const QString& link) { openLink(*router, link); }));
    return {};
}

} // namespace

const Provider<std::monostate> deepLinkListenerProvider("deepLinkListener", followLinks, Lifetime::autoDispose);

} // namespace zz
