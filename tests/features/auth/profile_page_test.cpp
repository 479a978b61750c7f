#include "account_app.h"
#include "core/appwrite/appwrite_session_token.h"
#include "core/appwrite/client_factory.h"
#include "core/settings/settings.h"
#include "core/widget/scroll_panel.h"
#include "features/auth/notifier/offers.h"
#include "features/auth/notifier/user_sessions.h"
#include "features/auth/notifier/user_subscription.h"
#include "features/connection/notifier/connection_notifier.h"
#include "features/server/notifier/server_list_notifier.h"
#include "net/connection.h"
#include "support/core/log_recorder.h"
#include "support/printers.h"

namespace zz::test {
namespace {

using sandbox::Fault;

class Profile : public testing::Test {
protected:
    AccountWorld world;
    AccountApp app{world};
    const TestWindow& window = app.window;
    const decltype(Translations::account)& t = app.t.account;

    void waitUntilClosed() {
        waitUntil([&] { return !window.hasModal(); });
    }

    /// The phone is listed first, this device second.
    void openSessionsBesideAPhone() {
        world.backend.accounts.addSession(world.annId, {{"osName", "Android"}, {"osVersion", "14"}});
        app.openProfile();
        window.click(t.sessionsTitle());
        app.waitForDialog("Android 14");
    }

    void deleteAccount() {
        window.click(t.deleteAccount());
        window.click(t.deleteAccountBtn());
    }

    /// The hosts whose stored cookies would sign a new client in.
    QStringList hostsWithASession() {
        QStringList hosts;
        const auto factory = app.read(clientFactoryProvider);
        for (const AppwriteServerConfig& server : knownAppwriteServers(app.read(settingsProvider).backend)) {
            const backend::Client client = factory->clientFor(server);
            const QList<backend::Cookie> cookies = await(client->cookieJar().loadForRequest(QUrl(server.endpoint)));
            if (std::ranges::any_of(cookies,
                                    [](const backend::Cookie& cookie) { return cookie.name.startsWith("a_session_"); }))
                hosts << server.endpoint;
        }
        return hosts;
    }
};

TEST_F(Profile, AGuestIsSentToTheLoginPage) {
    app.open("/profile");
    EXPECT_EQ(window.location(), "/login");
}

TEST_F(Profile, ShowsTheAccountAndResendsTheMail) {
    world.ann().name.clear();
    app.openProfile();
    for (const QString& text :
         QStringList{t.userPlaceholder(), testEmail, "01.01.2026", "1/5", t.subscriptionNotFound()})
        EXPECT_TRUE(window.shows(text)) << qPrintable(text);

    window.click(t.resendEmail());
    EXPECT_EQ(app.window.takeMessage(), t.emailSent());
    app.set(appwriteOfflineModeProvider, true);
    window.click(t.resendEmail());
    EXPECT_EQ(app.window.takeMessage(), app.t.errors.secureConnection());
    EXPECT_EQ(world.backend.accounts.mails.size(), 1);
}

TEST_F(Profile, ShowsEachKindOfSubscription) {
    app.openProfile();
    const std::pair<QJsonObject, QStringList> cases[] = {
        {{{"planId", "plan_free"}, {"status", "ended"}}, {t.planFree(), t.lifetimeValue(), t.upgradeToPremium()}},
        {{{"endDate", "2026-03-06T01:00:00+03:00"}}, {t.planPremium(), "05.03.2026", t.renewPremium()}},
        {{}, {t.planPremium(), t.lifetimeValue()}},
        {{{"endDate", "2026-01-02T00:00:00Z"}}, {"Expired 02.01.2026", t.resumeAccess()}},
        {{{"status", "cancelled"}}, {"Expired", t.resumeAccess()}},
    };
    for (const auto& [fields, texts] : cases) {
        world.shop.subscribe(world.annId, fields);
        window.click(t.refreshSubscriptionTooltip());
        waitUntil([&] { return window.isEnabled(t.refreshSubscriptionTooltip()); });
        for (const QString& text : texts)
            EXPECT_TRUE(window.shows(text)) << qPrintable(text);
    }
}

TEST_F(Profile, AnUnreadableSubscriptionOffersARetry) {
    app.openProfile();
    world.shop.subscribe(world.annId, {{"endDate", "soon"}});
    const LogRecorder log;
    window.click(t.refreshSubscriptionTooltip());
    EXPECT_TRUE(window.shows(t.subscriptionNotFound()));
    app.passRetryPauses([&] { return log.text().count("Error fetching subscription"); });
    window.waitFor(app.t.errors.generic());
    EXPECT_TRUE(window.isEnabled(t.refreshSubscriptionTooltip()));

    world.shop.subscribe(world.annId);
    window.click(t.retry());
    window.waitFor(t.planPremium());
}

/// How far the middle of a control lies below the middle of the column that scrolls it.
int belowTheMiddle(const QWidget& control) {
    const QWidget* panel = control.parentWidget();
    while (panel && !dynamic_cast<const ui::ScrollPanel*>(panel))
        panel = panel->parentWidget();
    return control.mapTo(panel, control.rect().center()).y() - panel->height() / 2;
}

TEST_F(Profile, OnlyItsOwnControlsGlideToTheMiddleAMomentAfterTheyGainTheFocus) {
    app.openProfile();
    window.resize(ui::minimumWindowSize);
    // In the order that Arrow Down reaches them; whether the page glides them to the middle. The name's tile lies too
    // near the end of the page to reach it.
    const std::pair<QString, bool> controls[]{
        {t.choosePlan(), true},
        {t.sessionsTitle(), false},
        {t.editName(), true},
    };
    for (const auto& [name, centred] : controls) {
        SCOPED_TRACE(name.toStdString());
        for (int presses = 0; presses < 20 && window.focused() != name; ++presses)
            window.press(Qt::Key_Down);
        ASSERT_EQ(window.focused(), name);
        const QWidget& control = window.find(name);
        EXPECT_EQ(control.visibleRegion().boundingRect(), control.rect()) << "brought into view at once";
        const int before = belowTheMiddle(control);
        EXPECT_GT(before, 8) << "only as far as it takes";
        app.clock.advance(149ms);
        settle();
        EXPECT_EQ(belowTheMiddle(control), before);
        app.clock.advance(1ms);
        settle();
        const int after = belowTheMiddle(control);
        if (!centred)
            EXPECT_EQ(after, before);
        else if (name == t.choosePlan())
            EXPECT_LE(std::abs(after), 1);
        else
            EXPECT_TRUE(after < before && after >= 0) << after;
    }
}

TEST_F(Profile, ChangesTheName) {
    app.openProfile();
    window.click(t.editName());
    EXPECT_EQ(window.valueOf(t.newName()), "Ann");
    window.fill(t.newName(), " Anna ");
    window.press(Qt::Key_Return);
    EXPECT_EQ(window.focused(), t.save());
    window.press(Qt::Key_Return);
    waitUntilClosed();
    EXPECT_TRUE(window.shows("Anna"));

    window.click(t.editName());
    window.fill(t.newName(), "  ");
    window.click(t.save());
    waitUntilClosed();
    EXPECT_TRUE(window.shows("Anna"));
}

// Enter in a field moves on, and from the last one to the dialog's filled button, which alone acts.
TEST_F(Profile, EnterInAnEditDialogMovesOnAndOnlyItsButtonActs) {
    struct Edit {
        QString tile;
        std::vector<std::pair<QString, QString>> fields;
        QString button;
        QString path;
    };
    const QString password = "a new password";
    const std::vector<Edit> edits{
        {t.editName(), {{t.newName(), "Anna"}}, t.save(), "/v1/account/name"},
        {t.changePassword(),
         {{t.currentPassword(), testPassword}, {t.newPassword(), password}},
         t.change(),
         "/v1/account/password"},
        {t.changeEmail(),
         {{t.newEmail(), "anna@example.test"}, {t.currentPassword(), password}},
         t.change(),
         "/v1/account/email"},
    };
    app.openProfile();
    for (const Edit& edit : edits) {
        SCOPED_TRACE(edit.tile.toStdString());
        window.click(edit.tile);
        for (const auto& [field, text] : edit.fields) {
            EXPECT_EQ(window.focused(), field);
            window.press(Qt::Key_A, Qt::ControlModifier);
            window.type(text);
            window.press(Qt::Key_Return);
        }
        EXPECT_EQ(window.focused(), edit.button);
        settleBackground();
        EXPECT_TRUE(window.hasModal());
        EXPECT_TRUE(app.server().requests("PATCH", edit.path).isEmpty());
        window.press(Qt::Key_Return);
        waitUntilClosed();
        EXPECT_EQ(app.server().requests("PATCH", edit.path).size(), 1);
    }
    EXPECT_EQ(window.takeMessage(), t.emailChangedMsg());
    EXPECT_EQ(world.ann().name, "Anna");
    EXPECT_EQ(world.ann().password, password);
    EXPECT_EQ(app.user()->email, "anna@example.test");
}

TEST_F(Profile, AFailedPasswordChangeKeepsTheDialogAndTheSubscription) {
    world.shop.subscribe(world.annId);
    app.openProfile();
    window.click(t.changePassword());
    window.fill(t.currentPassword(), "mistyped");
    window.fill(t.newPassword(), " a new password ");
    window.click(t.change());
    EXPECT_EQ(app.window.takeMessage(), app.t.errors.invalidCredentials());
    UserSubscription& subscription = app.notifier(userSubscriptionProvider);
    await(subscription.refreshSubscription());
    EXPECT_TRUE(subscription.state().isData() && subscription.state().value());
    EXPECT_NO_THROW(await(subscription.initiateSubscription("month_usd", "pay_card", "card")));

    window.fill(t.currentPassword(), testPassword);
    for (const Mishap& mishap : mishaps(app.t)) {
        app.server().setFault("PATCH", "/v1/account/password", mishap.fault, 1);
        window.click(t.change());
        if (mishap.fault == Fault::stall)
            app.waitOutStall(30s);
        EXPECT_EQ(app.window.takeMessage(), mishap.text) << mishap.name;
    }
    window.click(t.change());
    waitUntilClosed();
    EXPECT_EQ(world.ann().password, " a new password ");
}

TEST_F(Profile, AFailedNameChangeClosesTheDialogAndKeepsTheName) {
    app.openProfile();
    const auto changeName = [&] {
        window.click(t.editName());
        window.fill(t.newName(), "Anna");
        window.click(t.save());
    };
    world.backend.failWith("PATCH", "/v1/account/name", {503}, 1);
    changeName();
    waitUntilClosed();
    for (const Mishap& mishap : mishaps(app.t)) {
        app.server().setFault("PATCH", "/v1/account/name", mishap.fault, 1);
        changeName();
        if (mishap.fault == Fault::stall)
            app.waitOutStall(30s);
        waitUntilClosed();
    }
    EXPECT_TRUE(window.shows("Ann"));
    EXPECT_EQ(world.ann().name, "Ann");
    EXPECT_TRUE(window.messages().isEmpty());

    changeName();
    waitUntilClosed();
    EXPECT_TRUE(window.shows("Anna"));
}

TEST_F(Profile, TellsWhyTheMailWasNotSent) {
    app.openProfile();
    const QString path = "/v1/account/verification";
    world.backend.failWith("POST", path, {429}, 1);
    window.click(t.resendEmail());
    EXPECT_EQ(app.window.takeMessage(), app.t.errors.tooManyRequests());
    for (const Mishap& mishap : mishaps(app.t)) {
        app.server().setFault("POST", path, mishap.fault, 1);
        window.click(t.resendEmail());
        if (mishap.fault == Fault::stall)
            app.waitOutStall(30s);
        EXPECT_EQ(app.window.takeMessage(), mishap.text) << mishap.name;
    }
    EXPECT_TRUE(world.backend.accounts.mails.isEmpty());
    window.click(t.resendEmail());
    EXPECT_EQ(app.window.takeMessage(), t.emailSent());
}

TEST_F(Profile, ChangesTheAddressAndSendsItsMail) {
    world.backend.accounts.add({.email = "taken@example.test"});
    app.openProfile();
    window.click(t.changeEmail());
    window.fill(t.currentPassword(), testPassword);
    for (const auto& [email, message] : {std::pair{"ann@GOV.ru", app.t.auth.blockedEmailDomain()},
                                         std::pair{"taken@example.test", app.t.errors.emailInUse()},
                                         std::pair{" anna@example.test ", t.emailChangedMsg()}}) {
        window.fill(t.newEmail(), email);
        window.click(t.change());
        EXPECT_EQ(app.window.takeMessage(), message);
    }
    EXPECT_TRUE(window.shows("anna@example.test"));
    ASSERT_EQ(world.backend.accounts.mails.size(), 1);
    EXPECT_EQ(world.backend.accounts.mails.first().email, "anna@example.test");
}

TEST_F(Profile, AFailedAddressChangeKeepsTheDialogAndFreesItsButton) {
    app.openProfile();
    window.click(t.changeEmail());
    window.fill(t.newEmail(), "anna@example.test");
    window.fill(t.currentPassword(), "mistyped");
    window.click(t.change());
    EXPECT_EQ(app.window.takeMessage(), app.t.errors.invalidCredentials());
    window.fill(t.currentPassword(), testPassword);
    for (const Mishap& mishap : mishaps(app.t)) {
        app.server().setFault("PATCH", "/v1/account/email", mishap.fault, 1);
        window.click(t.change());
        if (mishap.fault == Fault::stall)
            app.waitOutStall(30s);
        EXPECT_EQ(app.window.takeMessage(), mishap.text) << mishap.name;
        EXPECT_TRUE(window.isEnabled(t.change())) << mishap.name;
    }
    EXPECT_EQ(app.user()->email, testEmail);

    // The address changes, but its mail is refused.
    world.backend.failWith("POST", "/v1/account/verification", {503}, 1);
    window.click(t.change());
    EXPECT_EQ(app.window.takeMessage(), app.t.errors.serverUnavailable());
    EXPECT_TRUE(window.isEnabled(t.change()));
    EXPECT_EQ(window.valueOf(t.newEmail()), "anna@example.test");
    EXPECT_EQ(app.user()->email, "anna@example.test");
    EXPECT_TRUE(world.backend.accounts.mails.isEmpty());
}

TEST_F(Profile, AnAddressChangeRunsOnceAndOutlivesItsDialog) {
    app.openProfile();
    app.server().setFault("PATCH", "/v1/account/email", Fault::stall);
    window.click(t.changeEmail());
    window.fill(t.newEmail(), "anna@example.test");
    window.fill(t.currentPassword(), testPassword);
    window.click(t.change());
    window.click(t.change());
    waitUntil([&] { return !app.server().held().isEmpty(); });
    window.click(t.cancel());

    app.server().release();
    // The mail is sent before the answer leaves the server: the app must have had it too.
    waitUntil([&] { return !world.backend.accounts.mails.isEmpty() && net::callsUnderWay() == 0; });
    settle();
    EXPECT_EQ(app.server().requests("PATCH", "/v1/account/email").size(), 1);
    EXPECT_TRUE(window.messages().isEmpty());
}

TEST_F(Profile, ClosingADialogDuringItsRequestLeavesNothingBusy) {
    const QString documents = "/v1/databases/{database}/collections/%1/documents";
    const auto openPlans = [&] {
        window.click(t.choosePlan());
        app.waitForDialog(t.plans.year());
    };
    const struct {
        const char* name;
        QString method;
        QString path;
        std::function<void()> start;
        std::function<void()> close;
        std::function<bool()> done;
    } cases[] = {
        {"name", "PATCH", "/v1/account/name",
         [&] {
             window.click(t.editName());
             window.fill(t.newName(), "Anna");
             window.click(t.save());
         },
         [&] { window.click(t.cancel()); }, [&] { return window.shows("Anna"); }},
        {"password", "PATCH", "/v1/account/password",
         [&] {
             window.click(t.changePassword());
             window.fill(t.currentPassword(), testPassword);
             window.fill(t.newPassword(), "a new password");
             window.click(t.change());
         },
         [&] { window.click(t.cancel()); }, [&] { return world.ann().password == "a new password"; }},
        {"plans", "GET", documents.arg("plans"), [&] { window.click(t.choosePlan()); },
         [&] { window.click(t.cancelUpper()); }, [&] { return app.read(availablePlansProvider).isData(); }},
        {"payment methods", "GET", documents.arg("payment_methods"),
         [&] {
             openPlans();
             window.click(t.plans.year());
         },
         [&] { window.click(t.cancel()); },
         // Nobody watches the methods any more, so the only effect is that the call ends.
         [&] { return net::callsUnderWay() == 0; }},
        // The deletion asks first; what runs after the answer is the page's, so leaving the page is its closing.
        {"deletion", "POST", "/v1/functions/*",
         [&] {
             window.click(t.deleteAccount());
             window.click(t.deleteAccountBtn());
         },
         [&] { window.router().go("/"); }, [&] { return !app.user() && !world.backend.accounts.find(world.annId); }},
    };
    app.openProfile();
    for (const auto& [name, method, path, start, close, done] : cases) {
        SCOPED_TRACE(name);
        app.server().setFault(method, path, Fault::stall, 1);
        start();
        waitUntil([&] { return !app.server().held().isEmpty(); });
        close();
        settle();
        EXPECT_FALSE(window.hasModal());

        app.server().release();
        // Some are done on the server before the answer reaches the app.
        waitUntil([&] { return done() && net::callsUnderWay() == 0; });
        settle();
        EXPECT_FALSE(window.hasModal());
        EXPECT_TRUE(window.messages().isEmpty());
        if (app.user()) {
            EXPECT_FALSE(window.showsProgress());
            EXPECT_TRUE(window.isEnabled(t.deleteAccount()));
        }
    }
    EXPECT_EQ(window.location(), "/");
}

TEST_F(Profile, EndsAnotherSessionEvenIfTheCheckAfterItGetsNoAnswer) {
    openSessionsBesideAPhone();
    EXPECT_TRUE(window.shows("2/5"));
    world.backend.failWith("DELETE", "/v1/account/sessions/*", {503}, 1);
    window.click(t.logout(), 0);
    EXPECT_EQ(app.window.takeMessage(), app.t.errors.serverUnavailable());
    window.waitFor("Android 14");

    app.server().setFault("GET", "/v1/account/sessions/current", Fault::drop);
    window.click(t.logout(), 0);
    window.waitFor("1/5");
    EXPECT_TRUE(window.shows(t.thisDevice()));
    EXPECT_TRUE(app.user());
}

TEST_F(Profile, EndingAnotherSessionSignsOutWhenTheCheckFindsThisOneGone) {
    openSessionsBesideAPhone();
    world.backend.failWith("GET", "/v1/account/sessions/current", {401}, 1);
    window.click(t.logout(), 0);
    app.waitForLocation("/login");
    EXPECT_FALSE(window.hasModal());
    EXPECT_FALSE(app.user());
    EXPECT_TRUE(world.backend.accounts.sessionsOf(world.annId).isEmpty());
}

TEST_F(Profile, EndingThisDevicesSessionSignsOut) {
    for (const Fault check : {Fault::none, Fault::drop}) {
        world.backend.accounts.removeSessionsOf(world.annId);
        openSessionsBesideAPhone();
        app.server().setFault("GET", "/v1/account/sessions/current", check);
        window.click(t.logout(), 1);
        app.waitForLocation("/login");
        EXPECT_FALSE(window.hasModal());
        EXPECT_EQ(world.backend.accounts.sessionsOf(world.annId).size(), 1);
    }
}

TEST_F(Profile, EndsAllSessionsAfterAsking) {
    openSessionsBesideAPhone();
    window.click(t.logoutAllUpper());
    window.click(t.cancelUpper());
    EXPECT_EQ(world.backend.accounts.sessionsOf(world.annId).size(), 2);

    // Refused, then each way of getting no usable answer: this device stays signed in, and so do the others.
    world.backend.failWith("DELETE", "/v1/account/sessions", {503}, 1);
    QList<Mishap> failures = mishaps(app.t);
    failures.prepend({"refused", Fault::none, app.t.errors.serverUnavailable()});
    for (const Mishap& failure : failures) {
        SCOPED_TRACE(failure.name);
        app.server().setFault("DELETE", "/v1/account/sessions", failure.fault, 1);
        window.click(t.logoutAllUpper());
        window.click(t.logoutUpper());
        if (failure.fault == Fault::stall)
            app.waitOutStall(30s);
        EXPECT_EQ(app.window.takeMessage(), failure.text);
        EXPECT_TRUE(window.shows(t.activeDevices()));
        EXPECT_TRUE(app.user());
        EXPECT_EQ(world.backend.accounts.sessionsOf(world.annId).size(), 2);
    }

    window.click(t.logoutAllUpper());
    window.click(t.logoutUpper());
    app.waitForLocation("/login");
    EXPECT_FALSE(window.hasModal());
    EXPECT_TRUE(world.backend.accounts.sessionsOf(world.annId).isEmpty());
}

TEST_F(Profile, ClosingTheSessionsWhileOneEndsLosesNothing) {
    openSessionsBesideAPhone();
    app.server().setFault("DELETE", "/v1/account/sessions/*", Fault::stall, 1);
    window.click(t.logout(), 0);
    waitUntil([&] { return !app.server().held().isEmpty(); });
    window.click(t.close());
    EXPECT_FALSE(window.hasModal());

    app.server().release();
    waitUntil([&] { return world.backend.accounts.sessionsOf(world.annId).size() == 1; });
    window.waitFor("1/5");
    EXPECT_TRUE(app.user());
    EXPECT_TRUE(window.messages().isEmpty());
}

TEST_F(Profile, AStalledSessionListOffersARetry) {
    app.openProfile();
    app.server().setFault("GET", "/v1/account/sessions", Fault::stall, 1);
    window.click(t.sessionsTitle());
    EXPECT_TRUE(window.shows(t.checkingSessions()));
    app.waitOutStall(30s);
    window.waitFor(app.t.errors.secureConnection());
    window.click(t.retry());
    window.waitFor(t.thisDevice());
}

TEST_F(Profile, SigningOutTakesTheTunnelDownAndEndsAtHome) {
    app.openProfile();
    const Subscription watching = app.listen(serviceRunningProvider, [](const AsyncValue<bool>&) {});
    const auto isRunning = [&] { return app.read(serviceRunningProvider).valueOr(false); };
    app.core.startWith(R"({"outbounds":[{"type":"direct","tag":"direct"}]})");
    waitUntil(isRunning);

    window.click(t.logoutTooltip());
    window.click(t.cancel());
    EXPECT_TRUE(app.user());
    window.click(t.logoutTooltip());
    window.click(t.logoutBtn(), 0);
    app.waitForLocation("/");
    waitUntil([&] { return !isRunning(); });
    EXPECT_FALSE(app.user());
    EXPECT_TRUE(world.backend.accounts.sessionsOf(world.annId).isEmpty());
}

TEST_F(Profile, ARefusedDeletionClearsNothing) {
    app.openProfile();
    for (const sandbox::FunctionResult& refusal :
         {sandbox::FunctionResult{.statusCode = 400}, sandbox::FunctionResult{.status = "failed"}}) {
        world.backend.setFunction("delete_account", [=](const sandbox::FunctionCall&) { return refusal; });
        deleteAccount();
        EXPECT_EQ(app.window.takeMessage(), "Failed to delete account: " + app.t.errors.generic());
    }
    for (const Mishap& mishap : mishaps(app.t)) {
        app.server().setFault("POST", "/v1/functions/*", mishap.fault, 1);
        deleteAccount();
        if (mishap.fault == Fault::stall)
            app.waitOutStall(45s);
        EXPECT_EQ(app.window.takeMessage(), "Failed to delete account: " + mishap.text) << mishap.name;
    }

    EXPECT_TRUE(window.isEnabled(t.deleteAccount()));
    EXPECT_TRUE(await(AppwriteSessionToken::read(app.secureStorage)));
    EXPECT_NO_THROW(await(app.read(appwriteAccountProvider).get()));
}

TEST_F(Profile, DeletesTheAccountAndTheCookiesOfEveryHost) {
    // The deleted account's session is refused, or its closing gets no answer: the cookies go all the same.
    for (const Fault closing : {Fault::none, Fault::drop, Fault::stall}) {
        SCOPED_TRACE(int(closing));
        if (!world.backend.accounts.findByEmail(testEmail))
            world.backend.accounts.add({.email = testEmail, .password = testPassword, .name = "Ann"});
        app.openProfile();
        ASSERT_GT(hostsWithASession().size(), 1);

        app.server().setFault("DELETE", "/v1/account/sessions/current", closing, 1);
        deleteAccount();
        if (closing == Fault::stall)
            app.waitOutStall(10s);
        EXPECT_EQ(app.window.takeMessage(), t.deleteAccountDone());
        EXPECT_EQ(window.location(), "/");
        EXPECT_FALSE(world.backend.accounts.findByEmail(testEmail));
        const backend::Client client = app.connect();
        EXPECT_TRUE(await(client->cookieJar().loadForRequest(QUrl(client->endpoint()))).isEmpty());
        EXPECT_EQ(hostsWithASession(), QStringList());
    }
}

} // namespace
} // namespace zz::test
