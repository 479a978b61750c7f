#include "account_app.h"
#include "core/notification/in_app_notification_controller.h"
#include "net/connection.h"
#include "net/resolver.h"
#include "support/printers.h"

namespace zz::test {
namespace {

using sandbox::Fault;

const QString sessionsPath = "/v1/account/sessions/email";

void submitRegistration(AccountApp& app, const QString& name, const QString& email, const QString& password,
                        const QString& repeated) {
    const auto& t = app.t.auth.register_;
    app.window.fill(t.name(), name);
    app.window.fill(t.email(), email);
    app.window.fill(t.password(), password);
    app.window.fill(t.repeatPassword(), repeated);
    app.window.click("#submit");
}

void requestReset(AccountApp& app, const QString& email) {
    app.window.fill(app.t.auth.forgotPassword.email(), email);
    app.window.click(app.t.auth.forgotPassword.sendLink());
}

/// Waits for a snack bar and gives its text and colour.
std::pair<QString, ui::Tone> takeToned(AccountApp& app) {
    waitUntil([&] { return !app.window.messages().isEmpty(); });
    const ui::Tone tone = app.read(inAppNotificationControllerProvider)->messages().front().tone;
    return {app.window.takeMessage(), tone};
}

TEST(RegisterPage, RegistersAndIsStillSignedInAfterARestart) {
    AccountWorld world;
    {
        AccountApp app(world);
        app.open("/login");
        app.window.click(app.t.auth.login.register_());
        submitRegistration(app, " Bob ", " bob@example.test ", " 8 chars", " 8 chars");
        app.window.waitFor(app.t.auth.register_.successMsg() + '\n' + app.t.auth.register_.checkInboxMsg());
        EXPECT_EQ(app.window.location(), "/register");
        app.clock.advance(2s);
        EXPECT_EQ(app.window.location(), "/profile");
    }
    EXPECT_EQ(world.backend.accounts.findByEmail("bob@example.test")->password, " 8 chars");
    EXPECT_EQ(world.backend.accounts.mails.size(), 1);

    AccountApp app(world);
    app.open("/login");
    EXPECT_EQ(app.window.location(), "/profile");
    EXPECT_TRUE(app.window.shows("Bob"));
}

TEST(RegisterPage, LeftDuringTheRequestOrThePauseItGoesNowhere) {
    for (const bool inThePause : {false, true}) {
        SCOPED_TRACE(inThePause ? "in the pause" : "during the request");
        AccountWorld world;
        AccountApp app(world);
        app.open("/register");
        if (!inThePause)
            app.server().setFault("POST", "/v1/account", Fault::stall, 1);
        submitRegistration(app, "Bob", "bob@example.test", testPassword, testPassword);
        if (inThePause)
            app.window.waitFor(app.t.auth.register_.successMsg() + '\n' + app.t.auth.register_.checkInboxMsg());
        else
            waitUntil([&] { return !app.server().held().isEmpty(); });
        const QStringList shown = app.window.messages();
        app.window.router().go("/");
        settle();

        app.server().release();
        waitUntil([&] { return app.user().has_value(); });
        app.clock.advance(2s);
        settle();
        EXPECT_EQ(app.window.location(), "/");
        EXPECT_EQ(app.window.messages(), shown);
    }
}

TEST(RegisterPage, ChecksInOrderAndSendsNothing) {
    AccountWorld world;
    AccountApp app(world);
    app.open("/register");
    const auto& t = app.t.auth;
    const std::array<QString, 5> cases[] = {
        {"  ", "a@gov.ru", "12345678", "12345678", t.register_.fillAllFields()},
        {"Bob", "a@mail.GOV.ru", "12345678", "other", t.blockedEmailDomain()},
        {"Bob", "bob@example.test", "12345", "54321", t.register_.passwordsNotMatch()},
        {"Bob", "bob@example.test", "1234567", "1234567", t.register_.passwordMin8()},
    };
    for (const auto& [name, email, password, repeated, message] : cases) {
        submitRegistration(app, name, email, password, repeated);
        EXPECT_EQ(app.window.takeMessage(), message);
    }
    EXPECT_TRUE(world.backend.requests("POST").isEmpty());
}

TEST(RegisterPage, AFailureAtAnyStepKeepsTheInputAndFreesTheButton) {
    AccountWorld world;
    AccountApp app(world);
    app.open("/register");
    submitRegistration(app, "Ann", testEmail, testPassword, testPassword);
    EXPECT_EQ(app.window.takeMessage(), app.t.errors.emailInUse());

    const std::pair<QString, QString> steps[] = {
        {"POST", "/v1/account"}, {"POST", sessionsPath}, {"POST", "/v1/account/verification"}, {"GET", "/v1/account"}};
    int users = 0;
    for (const auto& [method, path] : steps) {
        for (const Mishap& mishap : mishaps(app.t)) {
            SCOPED_TRACE(path.toStdString() + ' ' + mishap.name);
            const QString email = QString("user%1@example.test").arg(++users);
            app.server().setFault(method, path, mishap.fault, 1);
            app.window.fill(app.t.auth.register_.email(), email);
            app.window.click("#submit");
            if (mishap.fault == Fault::stall)
                app.waitOutStall(30s);
            EXPECT_EQ(app.window.takeMessage(), mishap.text);
            EXPECT_FALSE(app.user());
            EXPECT_TRUE(app.window.isEnabled("#submit"));
            EXPECT_EQ(app.window.valueOf(app.t.auth.register_.repeatPassword()), testPassword);
            if (const sandbox::User* made = world.backend.accounts.findByEmail(email))
                world.backend.accounts.remove(QString(made->id));
        }
    }
}

TEST(LoginPage, SignsInFromTheKeyboard) {
    AccountWorld world;
    AccountApp app(world);
    app.open("/login");
    app.window.type(' ' + testEmail);
    app.window.press(Qt::Key_Return);
    app.window.type(testPassword);
    app.window.press(Qt::Key_Return);

    app.waitForLocation("/profile");
    EXPECT_EQ(app.window.messages(), QStringList{app.t.auth.login.successMsg()});
}

TEST(LoginPage, ChecksLocallyAndPointsAtTheField) {
    AccountWorld world;
    AccountApp app(world);
    app.open("/login");
    const auto& t = app.t.auth.login;
    app.submitLogin("  ", testPassword);
    EXPECT_EQ(app.window.takeMessage(), t.fillAllFields());
    app.submitLogin("ann@example", "short");
    EXPECT_EQ(app.window.takeMessage(), t.invalidEmail());
    EXPECT_EQ(app.window.focused(), t.email());
    app.submitLogin(testEmail, "1234567");
    EXPECT_EQ(app.window.takeMessage(), t.passwordMin8());
    EXPECT_EQ(app.window.focused(), app.t.auth.register_.password());
    EXPECT_TRUE(world.backend.requests("POST").isEmpty());
}

TEST(LoginPage, AnAddressThatRegistrationTakesCanRecoverAndSignIn) {
    for (const QString& email :
         QStringList{"ann+vpn@mail.example.museum", "o'neill@example.com", "ünal.çelik@example.com"}) {
        SCOPED_TRACE(email.toStdString());
        AccountWorld world;
        AccountApp app(world);
        app.open("/register");
        submitRegistration(app, "Newcomer", email, "another-pass-9", "another-pass-9");
        EXPECT_EQ(app.window.takeMessage(),
                  app.t.auth.register_.successMsg() + '\n' + app.t.auth.register_.checkInboxMsg());
        app.clock.advance(2s);
        app.waitForLocation("/profile");
        await(app.notifier(currentUserProvider).logout());
        app.window.router().go("/login");

        app.window.click(app.t.auth.login.forgotPassword());
        requestReset(app, email);
        EXPECT_EQ(app.window.takeMessage(), app.t.auth.forgotPassword.successMsg());
        EXPECT_EQ(app.window.location(), "/login");
        ASSERT_FALSE(world.backend.accounts.mails.isEmpty());
        EXPECT_EQ(world.backend.accounts.mails.back().kind, sandbox::Mail::Kind::recovery);
        EXPECT_EQ(world.backend.accounts.mails.back().email, email);

        app.submitLogin(email, "another-pass-9");
        app.waitForLocation("/profile");
        EXPECT_TRUE(app.window.shows("Newcomer"));
    }
}

TEST(LoginPage, TellsEachFailureAndCanTryAgain) {
    AccountWorld world;
    AccountApp app(world);
    app.open("/login");
    const auto& t = app.t.auth.login;
    app.submitLogin(testEmail, "not-her-password");
    EXPECT_EQ(app.window.takeMessage(), t.invalidCredentials());
    app.window.fill(app.t.auth.register_.password(), testPassword);

    const std::pair<sandbox::ApiError, QString> refusals[] = {
        {{400, "x", "bad password or email"}, t.invalidEmail()}, {{400, "x", "bad password"}, t.weakPassword()},
        {{400, "x", "bad Email"}, t.invalidRequest()},           {{429, "x", "slow down"}, t.tooManyRequests()},
        {{503, "x", "later"}, app.t.errors.serverUnavailable()},
    };
    for (const auto& [refusal, text] : refusals) {
        world.backend.failWith("POST", sessionsPath, refusal, 1);
        app.window.click("#submit");
        EXPECT_EQ(app.window.takeMessage(), text);
    }
    for (const Mishap& mishap : mishaps(app.t)) {
        app.server().setFault("POST", sessionsPath, mishap.fault, 1);
        app.window.click("#submit");
        if (mishap.fault == Fault::stall)
            app.waitOutStall(30s);
        EXPECT_EQ(app.window.takeMessage(), mishap.text) << mishap.name;
    }
    app.window.click("#submit");
    app.waitForLocation("/profile");
}

TEST(LoginPage, AFailureAfterTheSessionOpenedKeepsTheInputAndClosesThatSession) {
    AccountWorld world;
    AccountApp app(world);
    app.open("/login");
    const auto& t = app.t.auth;
    const auto expectInputKept = [&] {
        EXPECT_FALSE(app.user());
        EXPECT_TRUE(app.window.isEnabled("#submit"));
        EXPECT_EQ(app.window.valueOf(t.login.email()), testEmail);
        EXPECT_EQ(app.window.valueOf(t.register_.password()), testPassword);
    };
    world.backend.failWith("GET", "/v1/account", {503}, 1);
    app.submitLogin();
    EXPECT_EQ(app.window.takeMessage(), app.t.errors.serverUnavailable());
    expectInputKept();
    for (const Mishap& mishap : mishaps(app.t)) {
        SCOPED_TRACE(mishap.name);
        app.server().setFault("GET", "/v1/account", mishap.fault, 1);
        app.window.click("#submit");
        if (mishap.fault == Fault::stall)
            app.waitOutStall(30s);
        EXPECT_EQ(app.window.takeMessage(), mishap.text);
        expectInputKept();
    }
    app.window.click("#submit");
    app.waitForLocation("/profile");
    // Each try closed the session that the one before it had left open.
    EXPECT_EQ(world.backend.accounts.sessionsOf(world.annId).size(), 1);
}

TEST(LoginPage, ASessionThatCannotBeClosedFirstIsPassedOver) {
    AccountWorld world;
    AccountApp app(world);
    app.restore();
    const QString current = "/v1/account/sessions/current";
    QList<Mishap> cases = mishaps(app.t);
    cases.prepend({"refused", Fault::none, {}});
    for (const Mishap& mishap : cases) {
        SCOPED_TRACE(mishap.name);
        app.window.router().go("/login");
        settle();
        if (mishap.fault == Fault::none)
            world.backend.failWith("DELETE", current, {503}, 1);
        else
            app.server().setFault("DELETE", current, mishap.fault, 1);
        app.submitLogin();
        if (mishap.fault == Fault::stall)
            app.waitOutStall(10s);
        app.waitForLocation("/profile");
        EXPECT_EQ(app.window.takeMessage(), app.t.auth.login.successMsg());
        await(app.notifier(currentUserProvider).logout());
    }
}

TEST(LoginPage, AFailedCatalogueStillEndsOnTheProfile) {
    AccountWorld world;
    AccountApp app(world);
    app.open("/login");
    world.backend.failWith("GET", "/v1/databases/*", {});
    app.submitLogin();
    // No timer stands in the way; a clock run on meanwhile would time out the catalogue's calls on a slow machine.
    app.waitForLocation("/profile");
    EXPECT_EQ(app.window.messages(), QStringList{app.t.errors.serverUnavailable()});
}

TEST(LoginPage, LeftInTheMiddleItSignsInQuietly) {
    AccountWorld world;
    AccountApp app(world);
    app.open("/login");
    app.server().setFault("POST", sessionsPath, Fault::stall);
    app.submitLogin();
    waitUntil([&] { return !app.server().held().isEmpty(); });
    EXPECT_FALSE(app.window.isEnabled(app.t.auth.login.register_()));
    app.window.router().go("/");
    settle();

    app.server().release();
    waitUntil([&] { return app.user().has_value(); });
    EXPECT_EQ(app.window.location(), "/");
    EXPECT_TRUE(app.window.messages().isEmpty());
}

/// Every connection that the app begins from now on: the service's servers count those that they accept, and a host
/// elsewhere must first be looked up, which it notes.
class ConnectionWatch {
public:
    explicit ConnectionWatch(sandbox::LocalService& service)
        : service_(service), accepted_(accepted()), resolver_([this](const QString& host) {
              lookedUp_ << host;
              return service_.systemNames().value(host);
          }) {}

    /// Each server that accepted one, by its address, and each name that was looked up.
    QStringList seen() const {
        QStringList seen = lookedUp_;
        for (const auto& [server, count] : accepted().asKeyValueRange()) {
            if (count > accepted_.value(server))
                seen << server;
        }
        return seen;
    }

private:
    using Stage = sandbox::LocalService::Stage;

    QMap<QString, int> accepted() const {
        QList<sandbox::HttpServer*> servers = service_.resolvers();
        for (const auto stage : {Stage::ip, Stage::cdn, Stage::api, Stage::gateway})
            servers << service_.servers(stage);
        QMap<QString, int> accepted;
        for (const sandbox::HttpServer* server : servers)
            accepted[server->hostAndPort()] = server->connectionCount();
        return accepted;
    }

    sandbox::LocalService& service_;
    const QMap<QString, int> accepted_;
    QStringList lookedUp_;
    const net::SystemResolverOverride resolver_;
};

TEST(AccountPages, WithoutAClientNothingLeavesTheMachine) {
    enum class Link { offline, searching, failed };
    for (const Link link : {Link::offline, Link::searching, Link::failed}) {
        SCOPED_TRACE(int(link));
        AccountWorld world;
        AccountApp app(world);
        const QList<sandbox::HttpServer*>& firstTried = world.service.servers(sandbox::LocalService::Stage::ip);
        switch (link) {
        case Link::offline:
            app.set(appwriteOfflineModeProvider, true);
            break;
        case Link::searching:
            // The search waits for its first answer.
            for (sandbox::HttpServer* server : firstTried)
                server->setFault("*", "/*", Fault::stall);
            app.read(appwriteClientProvider);
            waitUntil([&] {
                return std::ranges::any_of(firstTried, [](auto* server) { return !server->held().isEmpty(); });
            });
            break;
        case Link::failed:
            world.service.setFault(Fault::refuse);
            waitUntil([&] {
                app.clock.advance(1s);
                return app.read(appwriteClientProvider).hasError();
            });
            // Whatever is sent from now on would be answered.
            world.service.setFault(Fault::none);
            break;
        }
        const ConnectionWatch connections(world.service);
        const QString expected = app.t.errors.secureConnection();

        app.window.router().go("/login");
        app.submitLogin();
        EXPECT_EQ(app.window.takeMessage(), expected);
        app.window.router().go("/register");
        submitRegistration(app, "Bob", "bob@example.test", testPassword, testPassword);
        EXPECT_EQ(app.window.takeMessage(), expected);
        app.window.router().go("/forgot-password");
        requestReset(app, testEmail);
        EXPECT_EQ(app.window.takeMessage(), expected);
        EXPECT_THROW(await(app.notifier(currentUserProvider).sendVerificationEmail()), backend::AppwriteException);
        EXPECT_EQ(connections.seen(), QStringList());
    }
}

TEST(ForgotPasswordPage, TellsEachFailureAndReturnsAfterSuccess) {
    AccountWorld world;
    AccountApp app(world);
    app.open("/login");
    app.window.click(app.t.auth.login.forgotPassword());
    const auto& t = app.t.auth.forgotPassword;
    using ui::Tone;
    for (const auto& [email, shown] : {std::pair{"  ", std::pair{t.enterEmail(), Tone::normal}},
                                       std::pair{"ann@", std::pair{t.invalidEmail(), Tone::warning}},
                                       std::pair{"bob@example.test", std::pair{t.userNotFound(), Tone::error}}}) {
        requestReset(app, email);
        EXPECT_EQ(takeToned(app), shown);
    }
    world.backend.failWith("POST", "/v1/account/recovery", {429}, 1);
    requestReset(app, testEmail);
    EXPECT_EQ(takeToned(app), std::pair(t.tooManyRequests(), Tone::error));
    // Any answer of the backend is red, a web page too; only no answer at all is not.
    for (const Mishap& mishap : mishaps(app.t)) {
        app.server().setFault("POST", "/v1/account/recovery", mishap.fault, 1);
        app.window.click(t.sendLink());
        if (mishap.fault == Fault::stall)
            app.waitOutStall(30s);
        EXPECT_EQ(takeToned(app), std::pair(mishap.text, mishap.fault == Fault::html ? Tone::error : Tone::normal))
            << mishap.name;
    }

    app.window.click(t.sendLink());
    EXPECT_EQ(app.window.takeMessage(), t.successMsg());
    EXPECT_EQ(app.window.location(), "/login");
    EXPECT_EQ(world.backend.accounts.mails.size(), 1);
}

TEST(ForgotPasswordPage, LeftDuringTheRequestItSaysNothingAndStays) {
    AccountWorld world;
    AccountApp app(world);
    app.open("/login");
    app.window.click(app.t.auth.login.forgotPassword());
    app.server().setFault("POST", "/v1/account/recovery", Fault::stall, 1);
    requestReset(app, testEmail);
    waitUntil([&] { return !app.server().held().isEmpty(); });
    app.window.router().pop();
    settle();
    EXPECT_EQ(app.window.location(), "/login");

    app.server().release();
    // The mail is sent before the answer leaves the server: the app must have had it too.
    waitUntil([&] { return !world.backend.accounts.mails.isEmpty() && net::callsUnderWay() == 0; });
    settle();
    EXPECT_EQ(app.window.location(), "/login");
    EXPECT_TRUE(app.window.messages().isEmpty());
}

TEST(EmailVerifiedPage, ReadsTheAccountAgainAndMovesOn) {
    AccountWorld world;
    AccountApp app(world);
    app.openProfile();
    ASSERT_TRUE(app.window.shows(app.t.account.verifyEmail()));
    world.ann().emailVerification = true;

    app.window.router().go("/app/auth/verified");
    EXPECT_TRUE(app.window.shows(app.t.auth.emailVerified.successMsg()));
    app.clock.advance(500ms);
    EXPECT_EQ(app.window.location(), "/profile");
    waitUntil([&] { return !app.window.shows(app.t.account.verifyEmail()); });
    EXPECT_TRUE(app.user()->emailVerification);
}

TEST(EmailVerifiedPage, LeftWithinItsPauseItGoesNowhereButStillReadsTheAccount) {
    AccountWorld world;
    AccountApp app(world);
    app.logIn();
    // As the shell does, which this table leaves out.
    const Subscription watching =
        app.listen(currentUserProvider, [](const AsyncValue<std::optional<backend::User>>&) {});
    world.ann().emailVerification = true;
    app.server().setFault("GET", "/v1/account", Fault::stall, 1);
    app.window.router().go("/app/auth/verified");
    settle();
    waitUntil([&] { return !app.server().held().isEmpty(); });
    app.clock.advance(200ms);
    app.window.router().go("/");
    settle();
    app.clock.advance(500ms);
    settle();
    EXPECT_EQ(app.window.location(), "/");

    app.server().release();
    waitUntil([&] { return app.user() && app.user()->emailVerification; });
    EXPECT_EQ(app.window.location(), "/");
}

} // namespace
} // namespace zz::test
