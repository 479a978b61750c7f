#include "app/routes.h"

#include "app/account_routes.h"
#include "app/root_scaffold.h"
#include "features/app_update/view/update_prompt.h"
#include "features/config_option/view/per_app_proxy_page.h"
#include "features/config_option/view/vpn_exceptions_page.h"
#include "features/home/view/home_page.h"
#include "features/intro/intro_notifier.h"
#include "features/intro/view/intro_page.h"
#include "features/log/view/logs_page.h"
#include "features/notice/view/notices_page.h"
#include "features/settings/view/about_page.h"
#include "features/settings/view/settings_page.h"
#include "features/settings/view/settings_paths.h"
#include "features/support/view/support_chat_page.h"

namespace zz {
namespace {

using namespace ui;

constexpr auto homePath = "/";
constexpr auto introPath = "/intro";
constexpr auto noticesPath = "/notices";

template <class Page> Node open(const Location&) {
    return view<Page>();
}

/// The buttons in the home page's app bar.
Nodes homeActions() {
    return {view<DeferredUpdateButton>()};
}

std::vector<Route> routes() {
    std::vector<Route> table{
        {homePath, [](const Location&) { return view<HomePage>(homeActions()); }},
        {introPath, open<IntroPage>, false},
        {noticesPath, open<NoticesPage>},
        {settingsPaths::settings, open<SettingsOverviewPage>},
        {settingsPaths::perAppProxy, open<PerAppProxyPage>},
        {settingsPaths::vpnExceptions, open<VpnExceptionsPage>},
        {settingsPaths::logs, open<LogsOverviewPage>},
        {settingsPaths::about, [](const Location&) { return view<AboutPage>(&SupportChatPage::open); }},
    };

    std::ranges::move(accountRoutes(), std::back_inserter(table));
    return table;
}

/// Until the intro is completed, every page waits behind it; the latest one asked for, as by a link, opens after it.
std::optional<QString> redirect(const Scope& scope, const Location& location, QString& afterIntro) {
    const bool atIntro = location.path == introPath;
    if (scope.read(introNotifierProvider))
        return atIntro ? std::optional<QString>(std::exchange(afterIntro, homePath)) : std::nullopt;
    if (atIntro)
        return std::nullopt;
    if (hasRoute(location.path))
        afterIntro = location.toString();
    return introPath;
}

} // namespace

RouteTable routeTable(const Scope& scope) {
    return {.routes = routes(),
            .shell = [](Node pages) { return view<AdaptiveRootScaffold>(std::move(pages)); },
            .redirect = [scope, afterIntro = std::make_shared<QString>(homePath)](
                            const Location& location) { return redirect(scope, location, *afterIntro); }};
}

bool hasRoute(const QString& path) {
    return std::ranges::any_of(routes(), [&](const Route& route) { return route.path == path; });
}

} // namespace zz
