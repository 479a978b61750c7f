#include "app/app_shell.h"

#include "app/session_check.h"
#include "core/router/deep_link_listener.h"
#include "core/router/router_view.h"
#include "core/services/deep_link_service.h"
#include "core/widget/kit.h"
#include "features/app_update/view/update_prompt.h"
#include "features/connection/view/connection_wrapper.h"
#include "features/home/view/connection_failure_alerts.h"
#include "features/intro/intro_notifier.h"
#include "features/support/view/support_chat_page.h"

namespace zz {

using namespace ui;

void AppShell::init() {
    new ConnectionWrapper(scope(), this);
    new SessionCheck(scope(), this);
    listen(introNotifierProvider, [this](bool) { router().refresh(); });
    listen(deepLinkListenerProvider, [](std::monostate) {});
    read(deepLinkServiceProvider)->releaseHeldLink();
    SupportChatPage::openOnNotificationClick(*this);
}

Node AppShell::build() {
    // Views without a look of their own stand before the pages.
    return column({view<ConnectionFailureAlerts>(), view<UpdatePrompt>(), routerView().expanded()}).gap(0);
}

} // namespace zz
