#include "account_app.h"
#include "features/auth/data/device_binding.h"
#include "features/auth/notifier/user_subscription.h"
#include "features/server/notifier/server_list_notifier.h"
#include "sandbox/demo/demo_checkout.h"
#include "sandbox/demo/demo_world.h"

namespace zz::test {
namespace {

/// The world of scripts/run, with the app's state but no window.
struct DemoRun {
    DemoRun() {
        app.overrideWithValue(deviceIdProvider, [] { return completed(std::optional(testDevice)); });
        const UrlOpener elsewhere{.canOpen = [](const QUrl&) { return completed(true); },
                                  .open = [this](const QUrl& url) { return opened << url, completed(true); }};
        app.overrideWithValue(urlOpenerProvider, sandbox::checkoutOpener(world.shop, elsewhere));
        world.service.backend.accounts.add({.email = testEmail, .password = testPassword});
        app.connect();
        await(app.notifier(currentUserProvider).login(testEmail, testPassword));
    }

    bool seesPremiumServers() {
        app.invalidate(serverListProvider);
        return std::ranges::any_of(await(app.future(serverListProvider)), &ServerEntity::isPremium);
    }

    const BackendInstalls installs;
    sandbox::DemoWorld world;
    const sandbox::ServiceSeams seams{world.service.access()};
    BackendRun app{world.service};
    /// What went to the browser.
    QList<QUrl> opened;
};

TEST(DemoWorld, OpeningAnInvoicePaysItAndBringsThePremiumServers) {
    DemoRun demo;
    EXPECT_FALSE(demo.seesPremiumServers());
    UserSubscription& subscription = demo.app.notifier(userSubscriptionProvider);
    const QString invoice = await(subscription.initiateSubscription("year_usd", "pay_card", "card"));
    EXPECT_FALSE(demo.seesPremiumServers());

    const UriUtils launcher = demo.app.read(uriUtilsProvider);
    EXPECT_TRUE(await(launcher.tryLaunch(QUrl("https://www.example.test/"))));
    EXPECT_TRUE(await(launcher.tryLaunch(QUrl(invoice))));
    EXPECT_EQ(demo.opened, QList<QUrl>{QUrl("https://www.example.test/")});
    await(subscription.refreshSubscription());
    EXPECT_TRUE(demo.seesPremiumServers());
}

} // namespace
} // namespace zz::test
