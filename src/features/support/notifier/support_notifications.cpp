#include "features/support/notifier/support_notifications.h"

#include "core/localization/locale_preferences.h"
#include "core/logger/logger.h"

namespace zz {

const StateProvider<bool> supportChatOpenProvider("supportChatOpen", false);

const Provider<DesktopNotifier> desktopNotifierProvider("desktopNotifier", [](Ref) {
    return DesktopNotifier(platform::showDesktopNotification);
});

const Provider<std::shared_ptr<SupportNotifications>> supportNotificationsProvider("supportNotifications", [](Ref ref) {
    return std::make_shared<SupportNotifications>(ref);
});

bool SupportNotifications::showOperatorReply() {
    if (scope_.read(supportChatOpenProvider)) {
        Logger::app().debug("Support notification skipped: chat is open");
        return true;
    }
    const Translations t = scope_.read(translationsProvider);
    try {
        last_.reset();
        last_ = scope_.read(desktopNotifierProvider)({.appName = "ZizuvideZEZ",
                                                      .title = t.support.title(),
                                                      .body = t.support.notification(),
                                                      .onClick = [clicks = clicks_] { clicks.add({}); }});
        Logger::app().info("Support notification shown");
        return true;
    } catch (...) {
        Logger::app().warning("Support notification failed: " + errorText(std::current_exception()));
        return false;
    }
}

Subscription SupportNotifications::onClick(std::function<void()> callback) {
    return clicks_.stream().listen([scope = scope_, callback = std::move(callback)](std::monostate) {
        if (!scope.read(supportChatOpenProvider))
            callback();
    });
}

} // namespace zz
