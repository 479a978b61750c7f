#include "app/root_scaffold.h"

#include "app/routes.h"
#include "core/widget/button.h"
#include "features/auth/notifier/auth_notice.h"
#include "features/auth/notifier/current_user.h"
#include "features/auth/view/account_paths.h"
#include "features/notice/notifier/notice_providers.h"

namespace zz {

using namespace ui;

Node AdaptiveRootScaffold::build() {
    const Translations& t = texts();
    std::vector<Destination> destinations{
        destination("/", Icon::home, t.nav.home()),
        account(),
        notices(),
        destination("/settings", Icon::settings, t.nav.settings()),
        destination("/logs", Icon::article, t.logs.pageTitle()),
        destination("/about", Icon::info, t.about.pageTitle()),
    };
    std::erase_if(destinations, [](const Destination& one) { return !one.onSelected; });
    return navigationScaffold(std::move(destinations), pages_);
}

Destination AdaptiveRootScaffold::destination(const QString& path, Icon icon, QString label, QStringList otherPaths) {
    if (!hasRoute(path))
        return {};
    const QString shown = router().stack().front().location.value_or(Location()).path;
    return {.icon = icon,
            .label = std::move(label),
            .onSelected = [this, path] { router().go(path); },
            .selected = shown == path || otherPaths.contains(shown)};
}

Destination AdaptiveRootScaffold::account() {
    const bool signedIn = watch(currentUserProvider).valueOr(std::nullopt).has_value();
    const bool expired = watch(authNoticeProvider) == AuthNoticeType::sessionExpired;
    if (signedIn)
        return destination(accountPaths::profile, Icon::person, texts().nav.account(), {accountPaths::emailVerified});
    Destination signIn = destination(accountPaths::login, Icon::login, texts().nav.login(),
                                     {accountPaths::registration, accountPaths::forgotPassword});
    // A dot, until the user signs in again.
    if (expired) {
        signIn.badge = QString();
        signIn.badgeDescription = texts().errors.sessionExpired();
    }
    return signIn;
}

/// Watching the unread count is what starts the notices' polling, so that the badge is current on any page.
Destination AdaptiveRootScaffold::notices() {
    Destination notices = destination("/notices", Icon::notifications, texts().nav.notices());
    if (!notices.onSelected)
        return notices;
    notices.badge = countBadge(watch(noticeUnreadProvider));
    notices.badgeTone = watch(noticeHasImportantProvider) ? Tone::error : Tone::primary;
    return notices;
}

} // namespace zz
