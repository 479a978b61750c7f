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

/// Whether a later start's argument is a link of the app's own scheme. Any other argument is not taken.
bool isOwnSchemeLink(const QString& argument);

class DeepLinkService : public Guarded {
public:
    /// Follows the later starts from here on, so that a link handed over while the gate is shown is not lost.
    explicit DeepLinkService(LinkSource source);

    /// Takes the initial link. Until the shell is up, the latest link, of the first start or a later one, is held
    /// back, as there is no page to open yet. Never fails.
    Task<> init();
    /// Publishes the held link, once; every later link is published as it comes. The shell calls this when it is up
    /// and listening.
    void releaseHeldLink();

    void onProtocolUrlReceived(const QString& link);

    /// Links arrive in order, a turn after they were published. Nothing is kept for later listeners.
    Stream<QString> linkStream() const { return links_.stream(); }

private:
    void publish(QString link);

    LinkSource source_;
    StreamController<QString> links_;
    QString heldLink_;
    bool released_ = false;
    Subscription laterLinks_;
};

extern const Provider<std::shared_ptr<DeepLinkService>> deepLinkServiceProvider;

} // namespace zz
