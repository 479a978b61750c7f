/// A notification on the desktop that can be withdrawn again. For the UI thread, where the click arrives too.
///
/// On Windows it is the shell's notification of an icon that exists for as long as the notification shows, which needs
/// no start-menu shortcut. On Linux it goes through notify-send, and shows only if the desktop runs such a service.
#pragma once

#include <QString>

#include <functional>
#include <memory>

namespace zz::platform {

/// Destroying it withdraws it.
class DesktopNotification {
public:
    virtual ~DesktopNotification() = default;
};

struct NotificationContent {
    QString appName;
    QString title;
    QString body;
    /// Must not throw, and must not destroy the notification before it returns.
    std::function<void()> onClick;
};

/// Throws when the system does not take it.
[[nodiscard]] std::unique_ptr<DesktopNotification> showDesktopNotification(NotificationContent content);

} // namespace zz::platform
