#include "app_fixture.h"
#include "features/auth/notifier/auth_notice.h"
#include "features/auth/notifier/current_user.h"
#include "features/server/notifier/server_list_notifier.h"
#include "features/window/window_notifier.h"

namespace zz::test {
namespace {

using sandbox::Fault;

const QString annEmail = "ann@example.test";
const QString annPassword = "correct-horse-7";

struct SessionCheck : AppTest {
    const QString annId = world.service.backend.accounts.add({.email = annEmail, .password = annPassword}).id;

    /// And waits until nothing is under way, so that moving the clock on times nothing out.
    void signIn(AppRun& app) {
        app.reachHome();
        await(app.container().notifier(currentUserProvider).login(annEmail, annPassword));
        const sandbox::User& ann = *world.service.backend.accounts.find(annId);
        const QString session = annSession();
        app.runUntil([&] {
            return ann.prefs["device_sessions"].toString().contains(session) &&
                   !app.container().read(serverListProvider).isLoading();
        });
    }
    QString annSession() { return world.service.backend.accounts.sessionsOf(annId).last().id; }
    static bool isSignedIn(const AppRun& app) {
        return app.container().read(currentUserProvider).valueOr(std::nullopt).has_value();
    }
    qsizetype accountChecks() const { return world.service.backend.requests("GET", "/v1/account").size(); }
    void endTheSession() { world.service.backend.accounts.removeSessionsOf(annId); }

    /// Signed out by the check: the account's destination leads to the sign-in and says why.
    void expectMarkedAsExpired(AppRun& app) const {
        app.runUntil([&] { return !isSignedIn(app); });
        EXPECT_EQ(app.container().read(authNoticeProvider), AuthNoticeType::sessionExpired);
        EXPECT_EQ(app.find(t.nav.login()).accessibleDescription(), t.errors.sessionExpired());
    }
};

TEST_F(SessionCheck, EveryThreeHoursOnlyARefusedSessionSignsTheUserOut) {
    AppRun app(world);
    signIn(app);
    EXPECT_TRUE(app.find(t.nav.account()).accessibleDescription().isEmpty());
    const qsizetype checksBefore = accountChecks();
    app.clock.advance(3h - 1min);
    EXPECT_EQ(accountChecks(), checksBefore);

    world.service.backend.failWith("GET", "/v1/account", {500, "general_unknown", "down"}, 1);
    app.clock.advance(1min);
    app.runUntil([&] { return accountChecks() == checksBefore + 1; });
    EXPECT_TRUE(isSignedIn(app));

    endTheSession();
    app.clock.advance(3h);
    expectMarkedAsExpired(app);

    app.click(t.nav.login());
    app.fill(t.auth.login.email(), annEmail);
    app.fill(t.auth.register_.password(), annPassword);
    app.click("#submit");
    app.runUntil([&] { return app.location() == "/profile"; });
    EXPECT_EQ(app.container().read(authNoticeProvider), AuthNoticeType::none);
}

TEST_F(SessionCheck, BackInTheForegroundAnAnswerOfTheLastFiveMinutesIsEnough) {
    AppRun app(world);
    signIn(app);
    const auto comeBack = [&](Duration away) {
        app.container().set(appInForegroundProvider, false);
        app.clock.advance(away);
        app.container().set(appInForegroundProvider, true);
        settle();
    };
    const qsizetype checksBefore = accountChecks();
    comeBack(1min);
    app.runUntil([&] { return accountChecks() == checksBefore + 1; });

    endTheSession();
    comeBack(5min - 1s);
    EXPECT_EQ(accountChecks(), checksBefore + 1);
    EXPECT_TRUE(isSignedIn(app));

    comeBack(1s);
    expectMarkedAsExpired(app);
}

TEST_F(SessionCheck, LaunchedWithoutTheBackendTheAccountIsRestoredOnceItIsFound) {
    {
        AppRun app(world);
        signIn(app);
    }
    world.setFault(Fault::refuse);
    AppRun app(world);
    launchAsIs(app);
    EXPECT_TRUE(app.shows(t.nav.login()));

    reloadOnceReachable(app);
    app.runUntilShown(t.nav.account());
    EXPECT_TRUE(isSignedIn(app));
}

} // namespace
} // namespace zz::test
