#include "core/services/deep_link_listener.h"

#include "core/logger/logger.h"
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

void openLink(const Navigate& go, const QString& link) {
    Logger::auth().info("DeepLinkListener: Received link string: \"" + link + '"');
    try {
        const QString path = routerPath(link);
        Logger::auth().info("DeepLinkListener: Parsed full path: \"" + path + "\". Navigating...");
        go(path);
    } catch (...) {
        Logger::auth().error("DeepLinkListener: FAILED to parse or navigate deep link", std::current_exception());
    }
}

std::monostate followLinks(const Ref& ref) {
    Logger::auth().info(">>>> DeepLinkListener PROVIDER IS NOW ACTIVE! <<<<");
    const Navigate go = ref.watch(deepLinkNavigatorProvider);
    ref.own(ref.watch(deepLinkServiceProvider)->linkStream().listen([go](const QString& link) { openLink(go, link); }));
    return {};
}

} // namespace

const Provider<Navigate> deepLinkNavigatorProvider("deepLinkNavigator", [](Ref) -> Navigate {
    throw Error("override deepLinkNavigatorProvider");
});

const Provider<std::monostate> deepLinkListenerProvider("deepLinkListener", followLinks, Lifetime::autoDispose);

} // namespace zz
