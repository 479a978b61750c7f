#include "core/router/navigation_scaffold.h"
#include "core/router/router_view.h"
#include "core/widget/kit.h"
#include "kit_fixture.h"

namespace zz::test {
namespace {

using namespace ui;
using testing::ElementsAre;

class Titled : public View {
public:
    void setProps(QString title) { title_ = std::move(title); }
    Node build() override { return page(NestedAppBar(title_), {textField(note_, "Note")}); }

private:
    QString title_;
    TextInput note_;
};

class RouterTest : public KitFixture {
protected:
    void start() {
        const auto titled = [](const Location& location) { return view<Titled>(location.toString()); };
        const auto shell = [this](Node pages) {
            return navigationScaffold({{Icon::home, "Home", [this] { router.go("/"); }},
                                       {Icon::settings, "Settings", [this] { router.go("/settings"); }}},
                                      pages);
        };
        router.setTable({.routes = {{"/", titled}, {"/settings", titled}, {"/intro", titled, false}},
                         .shell = shell,
                         .redirect = [this](const Location& to) { return redirect(to); }});
        window.show(routerView());
    }

    Router& router = window.router();
    std::function<std::optional<QString>(const Location&)> redirect = [](const Location&) { return std::nullopt; };
};

TEST(Location, ParsesAndPrints) {
    const Location location = Location::parse("auth//verified/?b=x%26y%3D&a#fragment");
    EXPECT_EQ(location, (Location{"/auth/verified", {{"a", ""}, {"b", "x&y="}}}));
    EXPECT_EQ(location.toString(), "/auth/verified?a=&b=x%26y%3D");
    EXPECT_EQ(Location::parse("").path, "/");
}

TEST_F(RouterTest, PushedPagesReturnToThePageAsItWas) {
    start();
    window.fill("Note", "kept");
    const Task<> settings = router.pushAndWait("/settings?tab=2");
    router.push("/settings?tab=2");
    EXPECT_THAT(window.texts(), ElementsAre("Home", "Settings", "Back", "/settings?tab=2", "Note"));

    router.pushPage(view<Titled>(QString("chat")));
    EXPECT_THAT(window.texts(), ElementsAre("Back", "chat", "Note"));
    EXPECT_EQ(window.location(), "/settings?tab=2");
    window.click("Back");
    EXPECT_FALSE(settings.isDone());
    window.click("Back");
    EXPECT_TRUE(settings.isDone());
    window.type("!");
    EXPECT_EQ(window.valueOf("Note"), "kept!");

    router.pop();
    window.click("Home");
    EXPECT_EQ(window.valueOf("Note"), "kept!");
    window.click("Settings");
    EXPECT_EQ(window.valueOf("Note"), "");
    EXPECT_FALSE(router.canPop());
}

TEST_F(RouterTest, RedirectsRuleAndBadLocationsChangeNothing) {
    bool introDone = false;
    redirect = [&](const Location& to) -> std::optional<QString> {
        if (to.path.startsWith("/loop"))
            return to.path + "p";
        return !introDone ? "/intro" : to.path == "/intro" ? "/settings" : to.toString();
    };
    start();
    router.go("/settings");
    EXPECT_THAT(window.texts(), ElementsAre("/intro", "Note"));
    introDone = true;
    router.refresh();
    router.go("/nowhere");
    router.go("/loop");
    EXPECT_EQ(window.location(), "/settings");
}

TEST_F(RouterTest, ALocationGivenBeforeTheTableIsTheStart) {
    router.go("/settings");
    start();
    EXPECT_EQ(window.location(), "/settings");
}

TEST_F(RouterTest, TheRailBecomesADrawerInANarrowWindow) {
    start();
    window.fill("Note", "kept");
    window.resize({599, 600});
    EXPECT_THAT(window.texts(), ElementsAre("Menu", "/", "Note"));
    EXPECT_EQ(window.valueOf("Note"), "kept");
    window.click("Menu");
    window.click("Settings");
    EXPECT_THAT(window.texts(), ElementsAre("Menu", "/settings", "Note"));

    window.click("Menu");
    window.resize({600, 600});
    EXPECT_THAT(window.texts(), ElementsAre("Home", "Settings", "/settings", "Note"));
}

} // namespace
} // namespace zz::test
