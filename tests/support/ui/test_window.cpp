#include "support/ui/test_window.h"

#include "core/localization/locale_preferences.h"
#include "core/preferences/preferences_provider.h"
#include "core/router/navigation_scaffold.h"
#include "core/router/router_view.h"
#include "core/widget/focus.h"
#include "core/widget/kit.h"
#include "support/waiting.h"

namespace zz::test {
namespace {

using namespace ui;

class Shell : public View {
public:
    void setProps(Node pages) { pages_ = std::move(pages); }

    /// The app's destinations for a signed-out user, the one of the page shown selected; none of them leads away.
    Node build() override {
        const Translations& t = texts();
        const QString shown = router().stack().front().location.value_or(Location()).path;
        const auto destination = [&shown](const QString& path, Icon icon, QString label) {
            const bool selected = path == "/" ? shown == path : shown == path || shown.startsWith(path + '/');
            return Destination{.icon = icon, .label = std::move(label), .onSelected = [] {}, .selected = selected};
        };
        return navigationScaffold({destination("/", Icon::home, t.nav.home()),
                                   destination("/login", Icon::login, t.nav.login()),
                                   destination("/notices", Icon::notifications, t.nav.notices()),
                                   destination("/settings", Icon::settings, t.nav.settings()),
                                   destination("/logs", Icon::article, t.logs.pageTitle()),
                                   destination("/about", Icon::info, t.about.pageTitle())},
                                  pages_);
    }

private:
    Node pages_;
};

} // namespace

TestWindow::TestWindow(const Scope& scope, const Variant& variant)
    : OwnedHost{std::make_unique<AppHost>(scope)}, Driver(*owned) {
    setMotionEnabled(false);
    setKeyboardInUse(false);
    await(scope.future(sharedPreferencesProvider));
    if (variant.locale != AppLocale::en)
        await(scope.notifier(localePreferencesProvider).changeLocale(variant.locale));
    host().followPreferences();
    host().resize(variant.size);
    host().show();
    host().activateWindow();
    waitUntil([this] { return host().isActiveWindow(); });
}

TestWindow::~TestWindow() {
    owned.reset();
    applyDateLocale(AppLocale::en);
}

void TestWindow::showPage(Node shown, const QString& path, const QStringList& others) {
    RouteTable table{.routes = {{path, [shown](const Location&) { return shown; }}},
                     .shell = [](Node pages) { return view<Shell>(std::move(pages)); }};
    for (const QString& other : others)
        table.routes.push_back({other, [other](const Location&) { return page(NestedAppBar(other), {}); }});
    router().setTable({});
    router().go(path);
    router().setTable(std::move(table));
    show(routerView());
}

void TestWindow::show(Node content) {
    host().setContent(std::move(content));
    settle();
}

Router& TestWindow::router() const {
    return *host().scope().read(routerProvider);
}

QString TestWindow::location() const {
    settle();
    return router().location().toString();
}

} // namespace zz::test
