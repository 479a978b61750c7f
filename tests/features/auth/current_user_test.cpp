#include "account_app.h"
#include "core/appwrite/appwrite_session_token.h"
#include "core/appwrite/auth/auth_dirs.h"
#include "core/storage/auth_folder.h"
#include "features/auth/data/device_binding.h"
#include "features/auth/notifier/auth_notice.h"
#include "features/auth/notifier/user_sessions.h"
#include "features/auth/notifier/user_subscription.h"
#include "support/core/log_recorder.h"
#include "support/printers.h"

#include <gmock/gmock.h>

namespace zz::test {
namespace {

using sandbox::Fault;

bool hasSecret(AccountApp& app) {
    return await(AppwriteSessionToken::read(app.secureStorage)).has_value();
}

TEST(SessionRestore, ASessionThatEndedElsewhereSignsOutSilently) {
    AccountWorld world;
    AccountApp(world).logIn();
    world.backend.accounts.removeSessionsOf(world.annId);

    AccountApp app(world);
    EXPECT_FALSE(app.restore());
    EXPECT_FALSE(hasSecret(app));
    EXPECT_TRUE(await(app.secureStorage->read(lastActiveEndpointKey)));
    EXPECT_EQ(app.read(authNoticeProvider), AuthNoticeType::none);
}

TEST(SessionRestore, AStartWithoutAWorkingSessionLeavesNoSessionCookieOnAnyHost) {
    const struct {
        const char* before;
        /// The sign-out had cleaned the stored entry of the host in use and removed the secret, but no other entry.
        bool cutShort;
        bool backendKnowsTheSession;
    } cases[] = {
        {"the session ended elsewhere", false, false},
        {"a sign-out cut short after the backend closed the session", true, false},
        {"a sign-out cut short before the backend heard of it", true, true},
    };
    for (const auto& [before, cutShort, backendKnowsTheSession] : cases) {
        SCOPED_TRACE(before);
        AccountWorld world;
        {
            AccountApp app(world);
            app.logIn();
            ASSERT_GT(entriesWithSessionCookies(app.read(settingsProvider).backend).size(), 2);
            if (cutShort) {
                await(SecureAuthStorage::installedStorage->delete_(QUrl(app.connect()->endpoint()).host()));
                await(AppwriteSessionToken::clear(app.secureStorage));
            }
            if (!backendKnowsTheSession)
                world.backend.accounts.removeSessionsOf(world.annId);
        }

        AccountApp app(world);
        const std::optional<backend::User> user = app.restore();
        EXPECT_EQ(user.has_value(), backendKnowsTheSession);
        EXPECT_EQ(hasSecret(app), backendKnowsTheSession);
        if (backendKnowsTheSession)
            EXPECT_NO_THROW(await(app.read(appwriteAccountProvider).get()));
        else
            EXPECT_THAT(entriesWithSessionCookies(app.read(settingsProvider).backend), testing::IsEmpty());
    }
}

// A kill at a first sign-in, after the host's entry but before the index and the secret: the session cookie lies in
// an entry that no index names, and the backend still knows the session.
TEST(SessionRestore, AStartFindsTheSessionCookieThatTheIndexMisses) {
    AccountWorld world;
    {
        AccountApp app(world);
        app.logIn();
        const auto storage = SecureAuthStorage::installedStorage;
        const QString host = QUrl(app.connect()->endpoint()).host();
        const QString entry = await(storage->read(host)).value();
        ASSERT_TRUE(entry.contains("a_session_"));
        for (const QFileInfo& file : auth::entryFiles(authFolder()))
            ASSERT_TRUE(QFile::remove(file.filePath()));
        await(storage->write(host, entry));
        await(AppwriteSessionToken::clear(app.secureStorage));
        await(app.secureStorage->delete_(lastActiveEndpointKey));
    }
    ASSERT_FALSE(world.backend.accounts.sessionsOf(world.annId).isEmpty());

    AccountApp app(world);
    EXPECT_FALSE(app.restore());
    EXPECT_THAT(entriesWithSessionCookies(app.read(settingsProvider).backend), testing::IsEmpty());
}

TEST(SessionRestore, NoAnswerIsAnErrorThatKeepsTheSession) {
    AccountWorld world;
    AccountApp(world).logIn();

    AccountApp app(world);
    app.server().setFault("GET", "/v1/account", Fault::stall, 1);
    const auto restored = app.future(currentUserProvider);
    app.waitOutStall(15s);
    EXPECT_TRUE(restored.error());
    EXPECT_TRUE(hasSecret(app));

    app.invalidate(currentUserProvider);
    EXPECT_TRUE(app.restore());
}

TEST(SessionRestore, ALateGuestAnswerDoesNotUndoANewerLogin) {
    AccountWorld world;
    AccountApp app(world);
    app.server().setFault("GET", "/v1/account", Fault::stall, 1);
    app.read(currentUserProvider);
    waitUntil([&] { return !app.server().held().isEmpty(); });
    await(app.notifier(currentUserProvider).login(testEmail, testPassword));

    app.server().release();
    await(app.read(appwriteAccountProvider).get());
    settleBackground();
    EXPECT_TRUE(app.user());
    EXPECT_TRUE(hasSecret(app));
}

TEST(CurrentUser, ALateProfileChangeDoesNotUndoASignOut) {
    AccountWorld world;
    AccountApp app(world);
    app.logIn();
    app.server().setFault("PATCH", "/v1/account/name", Fault::stall);
    const Task<> renamed = app.notifier(currentUserProvider).updateName("Anna");
    waitUntil([&] { return !app.server().held().isEmpty(); });
    await(app.notifier(currentUserProvider).logout());

    app.server().held().first().reply(sandbox::Reply::json(QJsonDocument(world.ann().toJson()).toJson()));
    await(renamed);
    EXPECT_FALSE(app.user());
}

TEST(CurrentUser, ASignOutWithoutAnswerHoldsAtTheNextStartOnEveryHost) {
    for (const Fault fault : {Fault::drop, Fault::stall}) {
        AccountWorld world;
        {
            AccountApp app(world);
            app.logIn();
            app.server().setFault("DELETE", "/v1/account/sessions/current", fault);
            const Task<> signedOut = app.notifier(currentUserProvider).logout();
            if (fault == Fault::stall)
                app.waitOutStall(10s);
            await(signedOut);
            EXPECT_TRUE(app.read(currentUserProvider).isData());
            EXPECT_FALSE(app.user());
            EXPECT_FALSE(hasSecret(app));
        }
        ASSERT_FALSE(world.backend.accounts.sessionsOf(world.annId).isEmpty());
        EXPECT_FALSE(AccountApp(world).restore());
        world.service.setFault(sandbox::LocalService::Stage::ip, Fault::refuse);
        EXPECT_FALSE(AccountApp(world).restore());
    }
}

TEST(CurrentUser, TheNextAccountSeesNothingOfTheFormer) {
    const struct {
        const char* occasion;
        Task<> (*run)(AccountApp& app, AccountWorld& world);
        bool signsIn;
    } cases[] = {
        {"another sign-in",
         [](AccountApp& app, AccountWorld&) {
             return app.notifier(currentUserProvider).login("bob@example.test", testPassword);
         },
         true},
        {"a registration",
         [](AccountApp& app, AccountWorld& world) {
             // Like the backend, the sandbox opens no session beside a live one, and a registration closes none.
             world.backend.accounts.removeSessionsOf(world.annId);
             return app.notifier(currentUserProvider).register_("carol@example.test", testPassword, "Carol");
         },
         true},
        {"a failed sign-in, while a failed change still shows the former",
         [](AccountApp& app, AccountWorld&) -> Task<> {
             CurrentUser& account = app.notifier(currentUserProvider);
             co_await account.updatePassword("a new password", "mistyped");
             co_await attempt(account.login(testEmail, "mistyped"));
         },
         false},
        {"the sign-out", [](AccountApp& app, AccountWorld&) { return app.notifier(currentUserProvider).logout(); },
         false},
        {"the deletion",
         [](AccountApp& app, AccountWorld&) { return app.notifier(currentUserProvider).deleteAccount(); }, false},
    };
    for (const auto& [occasion, run, signsIn] : cases) {
        SCOPED_TRACE(occasion);
        AccountWorld world;
        world.backend.accounts.add({.email = "bob@example.test", .password = testPassword});
        world.shop.subscribe(world.annId);
        AccountApp app(world);
        app.logIn();
        ASSERT_TRUE(await(app.future(userSubscriptionProvider)));
        QStringList formerSessions;
        for (const backend::Session& session : await(app.future(userSessionsProvider)))
            formerSessions << session.id;
        app.notifier(authNoticeProvider).markSessionExpired();

        await(run(app, world));
        if (!signsIn)
            EXPECT_FALSE(app.user());
        EXPECT_FALSE(
            std::ranges::any_of(app.read(userSessionsProvider).valueOr({}),
                                [&](const backend::Session& session) { return formerSessions.contains(session.id); }));
        EXPECT_FALSE(app.read(userSubscriptionProvider).valueOr(std::nullopt));
        EXPECT_EQ(app.read(authNoticeProvider), signsIn ? AuthNoticeType::none : AuthNoticeType::sessionExpired);
        EXPECT_EQ(await(app.future(userSessionsProvider)).size(), signsIn ? 1 : 0);
    }
}

TEST(CurrentUser, MailsLinkToThePublicSiteInTheAppsLanguage) {
    AccountWorld world;
    AccountApp app(world, {.locale = AppLocale::de});
    app.logIn();
    const QString origin = QString(app.connect()->endpoint()).replace(':', "%3A").replace('/', "%2F");

    await(app.notifier(currentUserProvider).sendVerificationEmail());
    world.backend.database.put("domains", "www_service", {{"host", "HTTPS://site.example.test/"}});
    await(app.notifier(currentUserProvider).recoveryPassword(testEmail));

    const QList<sandbox::Mail>& mails = world.backend.accounts.mails;
    ASSERT_EQ(mails.size(), 2);
    EXPECT_EQ(mails[0].url, "https://www.example.test/auth/verify?origin=" + origin);
    EXPECT_EQ(mails[0].locale, "de");
    EXPECT_EQ(mails[1].url, "https://site.example.test/auth/password/reset-password.html?origin=" + origin);
}

TEST(CurrentUser, ARegistrationLogsTheAddressItsVerificationWentTo) {
    AccountWorld world;
    AccountApp app(world);
    app.restore();
    const LogRecorder log;
    await(app.notifier(currentUserProvider).register_("carol@example.test", testPassword, "Carol"));

    ASSERT_EQ(world.backend.accounts.mails.size(), 1);
    EXPECT_TRUE(log.contains("Verification email sent to carol@example.test, public host: "));
    EXPECT_FALSE(log.contains(testPassword));
}

TEST(CurrentUser, NoPasswordOrSecretIsLogged) {
    AccountWorld world;
    AccountApp app(world);
    const LogRecorder log;
    app.logIn();
    const QString secret = world.backend.accounts.sessionsOf(world.annId).last().secret;
    CurrentUser& account = app.notifier(currentUserProvider);
    await(account.updatePassword("brand-new-password", testPassword));
    await(attempt(account.updateEmail("new@example.test", testPassword)));
    await(attempt(account.login(testEmail, testPassword)));

    EXPECT_TRUE(log.contains("Login failed"));
    for (const QString& hidden : {testPassword, secret, QString("brand-new-password")})
        EXPECT_FALSE(log.contains(hidden));
}

TEST(DeviceBinding, ClosesOnlyThisDevicesOldSessionAndKeepsOtherPreferences) {
    AccountWorld world;
    sandbox::Accounts& accounts = world.backend.accounts;
    const QString old = accounts.addSession(world.annId).id;
    const QString phone = accounts.addSession(world.annId).id;
    accounts.addSession(world.annId);
    world.ann().prefs = {
        {"support_chat_contact", "kept"},
        {"device_sessions", QString(R"({"%1":"%2","gone":"x","odd":5,"phone":"%3"})").arg(testDevice, old, phone)}};

    AccountApp app(world);
    app.logIn();
    const QList<sandbox::Session> left = accounts.sessionsOf(world.annId);
    ASSERT_EQ(left.size(), 3);
    EXPECT_EQ(left.first().id, phone);
    EXPECT_EQ(world.ann().prefs["support_chat_contact"].toString(), "kept");
    EXPECT_EQ(world.ann().prefs["device_sessions"].toString(),
              QString(R"({"phone":"%1","%2":"%3"})").arg(phone, testDevice, left.last().id));
}

TEST(DeviceBinding, WritesNothingWhenInOrderUnreadableOrOutdated) {
    AccountWorld world;
    AccountApp app(world);
    app.logIn();
    world.backend.clearRequests();
    await(bindDeviceAndPruneSessions(app, [] { return true; }));

    const QString other = world.backend.accounts.addSession(world.annId).id;
    world.ann().prefs = {{"device_sessions", QString(R"({"%1":"%2"})").arg(testDevice, other)}};
    await(bindDeviceAndPruneSessions(app, [] { return false; }));
    world.backend.failWith("GET", "/v1/account/prefs", {});
    await(bindDeviceAndPruneSessions(app, [] { return true; }));

    EXPECT_EQ(world.backend.requests("GET", "/v1/account/prefs").size(), 3);
    EXPECT_TRUE(world.backend.requests("PATCH").isEmpty());
    EXPECT_TRUE(world.backend.requests("DELETE").isEmpty());
}

} // namespace
} // namespace zz::test
