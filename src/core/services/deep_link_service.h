/// Links of the app's URL scheme: the one it was started with, and those that reach it while it runs.
#pragma once

#include "core/state/provider.h"

namespace zz {

inline constexpr auto deepLinkScheme = "zizuvidezez";

/// Makes this executable the scheme's handler. A failure is ignored: it runs before there is a log.
void registerDeepLinkScheme();

/// Where links come from. An empty text is no link.
struct LinkSource {
    std::function<QString()> initialLink;
    Stream<QString> laterLinks;
};

/// Gives no links until the program overrides it; see `AppInstance`.
extern const Provider<LinkSource> linkSourceProvider;

class DeepLinkService : public Guarded {
public:
    explicit DeepLinkService(LinkSource source) : source_(std::move(source)) {}

    /// Starts to follow the source, and holds the initial link back, as there is no page to open yet. Never fails.
    Task<> init();
    /// Publishes the held link, once. The shell calls this when it is up and listening.
    void releaseInitialLink();

    void onProtocolUrlReceived(const QString& link);

    /// Links arrive in order, a turn after they were published. Nothing is kept for later listeners.
    Stream<QString> linkStream() const { return links_.stream(); }

private:
    void publish(QString link);

    LinkSource source_;
    StreamController<QString> links_;
    QString initialLink_;
    Subscription laterLinks_;
};

extern const Provider<std::shared_ptr<DeepLinkService>> deepLinkServiceProvider;

} // namespace zz
