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

    Node build() override {
        const Translations& t = texts();
        const auto nothing = [] {};
        return navigationScaffold({{.icon = Icon::home, .label = t.nav.home(), .onSelected = nothing, .selected = true},
                                   {.icon = Icon::settings, .label = t.nav.settings(), .onSelected = nothing}},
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
