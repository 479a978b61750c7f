/// The desktop notification that announces an operator's reply.
#pragma once

#include "core/state/provider.h"
#include "platform/desktop_notification.h"

namespace zz {

/// True while the support page is shown.
extern const StateProvider<bool> supportChatOpenProvider;

using DesktopNotifier = std::function<std::unique_ptr<platform::DesktopNotification>(platform::NotificationContent)>;

/// The system's side of it. Tests override this provider.
extern const Provider<DesktopNotifier> desktopNotifierProvider;

class SupportNotifications {
public:
    explicit SupportNotifications(Scope scope) : scope_(std::move(scope)) {}

    /// Replaces the notification shown before. True when the reply counts as announced, which it does while the chat is
    /// open.
    bool showOperatorReply();

    /// Calls `callback` at each click on the notification while the chat is closed.
    Subscription onClick(std::function<void()> callback);

private:
    Scope scope_;
    std::unique_ptr<platform::DesktopNotification> last_;
    StreamController<std::monostate> clicks_;
};

extern const Provider<std::shared_ptr<SupportNotifications>> supportNotificationsProvider;

} // namespace zz
