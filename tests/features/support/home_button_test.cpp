#include "core/router/router.h"
#include "features/support/notifier/support_notifications.h"
#include "features/window/window_notifier.h"
#include "support/app/app_run.h"
#include "support_app.h"

#include <QDeadlineTimer>
#include <QToolTip>

namespace zz::test {
namespace {

TEST(SupportInTheApp, TheHomePageCountsRepliesAndTheNotificationBringsTheChatForward) {
    sandbox::DemoWorld world;
    sandbox::Helpdesk& desk = world.helpdesk;
    std::optional<FakeNotifications> notifications;
    AppRun app(world, {.prepare = [&](Container& container) { notifications.emplace(container); }});
    const Translations& t = app.t();
    const auto chatIsOpen = [&] { return app.container().read(supportChatOpenProvider); };

    app.reachHome();
    app.click(t.support.title());
    app.runUntilShown(t.support.welcome.gotIt());
    app.click(t.support.welcome.gotIt());
    app.runUntilShown(t.support.chat.attachFile());
    app.fill(t.support.chat.inputPlaceholder(), "Hello from the app");
    app.press(Qt::Key_Return);
    app.runUntilShown(t.support.chat.sent());
    app.container().read(routerProvider)->pop();
    app.runUntil([&] { return !chatIsOpen(); });
    SupportApp::settleRequests();

    desk.reply("We are on it");
    app.container().notifier(windowNotifierProvider).close();
    app.clock.advance(150s);
    app.runUntil([&] { return notifications->shown().size() == 1; });
    EXPECT_EQ(app.find(t.support.title()).accessibleDescription(), "1");
    notifications->click();
    app.runUntil([&] { return app.host().window()->isVisible() && chatIsOpen(); });
    app.runUntilShown("We are on it");
}

TEST(SupportChatHint, ShowsOncePerInstallation2sAfterTheButtonFirstShowsFor6s) {
    SupportWorld world;
    // A tooltip fades out over a few hundred milliseconds of real time, and on its own only after ten seconds.
    const auto hintAfter = [](SupportApp& app, Duration step) {
        app.clock.advance(step);
        settle();
        return QToolTip::isVisible() && QToolTip::text().contains(app.t.support.title());
    };
    const auto hintEnds = [] {
        const QDeadlineTimer fading(2s);
        while (QToolTip::isVisible() && !fading.hasExpired())
            settle();
        return !QToolTip::isVisible();
    };
    {
        SupportApp app(world, {.firstVisit = true});
        EXPECT_FALSE(hintAfter(app, 1999ms));
        EXPECT_TRUE(hintAfter(app, 1ms));
        EXPECT_TRUE(hintAfter(app, 5999ms));
        app.clock.advance(1ms);
        EXPECT_TRUE(hintEnds());
        EXPECT_FALSE(hintAfter(app, 1min));
    }
    SupportApp restarted(world, {.firstVisit = true});
    EXPECT_FALSE(hintAfter(restarted, 2s));
    EXPECT_FALSE(hintAfter(restarted, 1min));
}

} // namespace
} // namespace zz::test
