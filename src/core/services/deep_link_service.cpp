#include "core/services/deep_link_service.h"

#include "core/logger/logger.h"
#include "platform/process.h"
#include "platform/url_scheme.h"

namespace zz {

const Provider<LinkSource> linkSourceProvider("linkSource", [](Ref) {
    return LinkSource{.initialLink = [] { return QString(); }, .laterLinks = StreamController<QString>().stream()};
});

const Provider<std::shared_ptr<DeepLinkService>> deepLinkServiceProvider("deepLinkService", [](Ref ref) {
    return std::make_shared<DeepLinkService>(ref.watch(linkSourceProvider));
});

void registerDeepLinkScheme() {
    try {
        platform::registerUrlScheme(deepLinkScheme, platform::executablePath());
    } catch (const Error&) {
        // The app works without; only links will not open it.
    }
}

bool isOwnSchemeLink(const QString& argument) {
    return argument.startsWith(QString(deepLinkScheme) + u':', Qt::CaseInsensitive);
}

DeepLinkService::DeepLinkService(LinkSource source) : source_(std::move(source)) {
    laterLinks_ = source_.laterLinks.listen([this](const QString& argument) {
        // A start without an argument only brings the window to the front.
        if (argument.isEmpty())
            return;
        if (!isOwnSchemeLink(argument)) {
            Logger::auth().warning("DeepLinkService: a later start's argument is no link of the app and is ignored");
            return;
        }
        onProtocolUrlReceived(argument);
    });
}

Task<> DeepLinkService::init() {
    try {
        const QString initialLink = source_.initialLink();
        if (!initialLink.isEmpty()) {
            Logger::auth().info("DeepLinkService: Initial link received: " + initialLink);
            // A later start that came first is the newer.
            if (heldLink_.isEmpty() && !released_)
                heldLink_ = initialLink;
        }
    } catch (...) {
        Logger::auth().error("DeepLinkService Error (Initial Link)", std::current_exception());
    }
    co_return;
}

void DeepLinkService::releaseHeldLink() {
    released_ = true;
    if (!heldLink_.isEmpty())
        publish(std::exchange(heldLink_, {}));
}

void DeepLinkService::onProtocolUrlReceived(const QString& link) {
    Logger::auth().info("DeepLinkService: Link received via listener (Desktop): " + link);
    if (released_)
        publish(link);
    else
        heldLink_ = link;
}

void DeepLinkService::publish(QString link) {
    post([links = links_, link = std::move(link)] { links.add(link); });
}

} // namespace zz
