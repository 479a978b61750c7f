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

Task<> DeepLinkService::init() {
    laterLinks_ = source_.laterLinks.listen([this](const QString& link) {
        if (!link.isEmpty())
            onProtocolUrlReceived(link);
    });
    try {
        initialLink_ = source_.initialLink();
        if (!initialLink_.isEmpty())
            Logger::auth().info("DeepLinkService: Initial link received: " + initialLink_);
    } catch (...) {
        Logger::auth().error("DeepLinkService Error (Initial Link)", std::current_exception());
    }
    co_return;
}

void DeepLinkService::releaseInitialLink() {
    if (!initialLink_.isEmpty())
        publish(std::exchange(initialLink_, {}));
}

void DeepLinkService::onProtocolUrlReceived(const QString& link) {
    Logger::auth().info("DeepLinkService: Link received via listener (Desktop): " + link);
    publish(link);
}

void DeepLinkService::publish(QString link) {
    post([links = links_, link = std::move(link)] { links.add(link); });
}

} // namespace zz
