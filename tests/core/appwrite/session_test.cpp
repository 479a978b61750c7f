#include "backend_sdk/cookie_entry.h"
#include "core/appwrite/appwrite_cookie_sync.h"
#include "core/appwrite/appwrite_error_text.h"
#include "core/appwrite/appwrite_session_token.h"
#include "core/appwrite/health_monitor.h"
#include "support/backend/backend_container.h"
#include "support/core/log_recorder.h"
#include "support/waiting.h"

#include <gmock/gmock.h>

namespace zz::test {
namespace {

using sandbox::Fault;
using Stage = sandbox::LocalService::Stage;
using testing::IsEmpty;

Task<> report(const Scope& scope) {
    return scope.read(appwriteHealthMonitorProvider)->reportUnreachable();
}

bool isSignedIn(const Scope& scope) {
    return await(attempt(scope.read(appwriteAccountProvider).get())).has_value();
}

TEST(Failover, MovesTheSessionAndKeepsThePreviousClientMeanwhile) {
    BackendContainer app;
    app.signIn();
    const backend::Client first = app.connect();
    QList<backend::Client> seen;
    const Subscription watching =
        app.listen(appwriteDatabasesProvider, [&](const backend::Databases& service) { seen << service.client(); });

    app.server().setFault(Fault::badGateway);
    await(report(app));
    settle();
    const backend::Client second = app.connect();
    EXPECT_NE(second->endpoint(), first->endpoint());
    EXPECT_EQ(seen, QList{second});
    EXPECT_TRUE(isSignedIn(app));
    EXPECT_EQ(await(app.secureStorage->read(lastActiveEndpointKey)), second->endpoint());
    EXPECT_EQ(app.read(appwriteFailedEndpointProvider), std::nullopt);
}

TEST(Failover, ChecksOnceInThirtySecondsAndTakesAnErrorForAnAnswer) {
    BackendContainer app;
    const backend::Client client = app.connect();
    app.service.backend.failWith("GET", "/v1/health", {503});
    const auto checks = [&] { return app.server().requests("GET", "/v1/health").size(); };
    await(report(app));
    app.clock.advance(29s);
    await(report(app));
    EXPECT_EQ(checks(), 1);
    app.clock.advance(1s);
    await(report(app));
    EXPECT_EQ(checks(), 2);
    EXPECT_EQ(app.connect(), client);
}

TEST(Failover, AFailedOneLeavesABareClientAndTheNextReportTriesAgain) {
    BackendContainer app;
    app.signIn();
    const QString dead = app.connect()->endpoint();
    app.service.setFault(Fault::refuse);
    await(report(app));
    EXPECT_EQ(app.read(appwriteFailedEndpointProvider), dead);
    EXPECT_EQ(app.read(appwriteAccountProvider).client()->endpoint(), "");

    app.service.setFault(Fault::none);
    app.clock.advance(30s);
    await(report(app));
    EXPECT_NE(app.connect()->endpoint(), dead);
    EXPECT_TRUE(isSignedIn(app));
}

TEST(BareClient, SendsNothingWhileLoadingOrOffline) {
    BackendContainer app;
    const auto signIn = [&] {
        const auto session = await(attempt(app.read(appwriteAccountProvider).createEmailPasswordSession("a", "b")));
        return appwriteErrorText(session.error(), {});
    };
    app.set(appwriteOfflineModeProvider, true);
    EXPECT_EQ(app.connect()->endpoint(), "");
    EXPECT_EQ(signIn(), Translations().errors.secureConnection());
    await(report(app));
    for (const sandbox::HttpServer* server : app.service.backend.endpoints())
        EXPECT_EQ(server->connectionCount(), 0);

    app.set(appwriteOfflineModeProvider, false);
    app.reset(appwriteClientProvider);
    EXPECT_EQ(signIn(), Translations().errors.secureConnection());
    app.connect();
    EXPECT_THAT(app.service.backend.requests("POST", "/*"), IsEmpty());
}

TEST(Restart, KeepsTheSessionAndPrefersTheStoredEndpoint) {
    BackendWorld world;
    const QString stored = world.service.servers(Stage::ip)[1]->url("/v1");
    {
        BackendRun run(world.service);
        await(run.secureStorage->write(lastActiveEndpointKey, stored));
        run.signIn();
        ASSERT_NE(run.connect()->endpoint(), stored) << "a guest ends at the last endpoint";
    }
    BackendRun run(world.service);
    EXPECT_EQ(run.connect()->endpoint(), stored);
    EXPECT_TRUE(isSignedIn(run));
}

TEST(Restart, ASignOutWithoutANetworkHoldsOnEveryHost) {
    BackendWorld world;
    BackendRun(world.service).signIn();
    {
        BackendRun offline(world.service);
        offline.set(appwriteOfflineModeProvider, true);
        await(removeSessionCookies(offline));
    }
    BackendRun run(world.service);
    for (const Stage stage : {Stage::ip, Stage::cdn, Stage::api, Stage::gateway}) {
        world.service.backend.clearRequests();
        run.invalidate(appwriteClientProvider);
        run.connect();
        for (const sandbox::Request& request : world.service.backend.requests())
            EXPECT_FALSE(request.header("cookie").contains("a_session_"));
        world.service.setFault(stage, Fault::refuse);
    }
}

TEST(SignOut, ReachesTheEntriesThatTheIndexMisses) {
    BackendWorld world;
    BackendRun(world.service).signIn();
    BackendRun run(world.service);
    // As a kill between the hosts' entries and the index leaves them.
    await(SecureAuthStorage::installedStorage->write(backend::indexKey, "[]"));
    ASSERT_THAT(entriesWithSessionCookies(run.read(settingsProvider).backend), testing::Not(IsEmpty()));

    await(removeSessionCookies(run));
    EXPECT_THAT(entriesWithSessionCookies(run.read(settingsProvider).backend), IsEmpty());
}

TEST(SignOut, ReachesTheClientThatAFailoverIsTrying) {
    BackendContainer app;
    app.signIn();
    sandbox::HttpServer& server = app.server();
    const backend::Account previous = app.read(appwriteAccountProvider);
    server.setFault("GET", "/v1/account", Fault::stall, 1);
    app.invalidate(appwriteClientProvider);
    app.read(appwriteClientProvider);
    waitUntil([&] { return !server.held().isEmpty(); });

    await(removeSessionCookies(app));
    server.release();
    app.connect();
    EXPECT_FALSE(isSignedIn(app));
    EXPECT_THROW(await(previous.get()), backend::AppwriteException);
}

TEST(ClientProvider, YieldsAClientThoughTheSecureStoreFails) {
    struct Failing : SecureStorage {
        using SecureStorage::SecureStorage;
        Task<std::optional<QString>> read(QString) override { return failed<std::optional<QString>>(Error("no")); }
        Task<> write(QString, QString) override { return failed(Error("no")); }
    };
    BackendContainer app;
    app.signIn();
    const LogRecorder log;
    app.overrideWithValue(secureStorageProvider, std::make_shared<Failing>(QString()));
    app.connect();
    EXPECT_TRUE(isSignedIn(app));
    EXPECT_EQ(log.messages(LoggerLevel::warning).size(), 4) << "two reads and two writes";
}

TEST(CookieSync, RetargetsTheEntryAndMendsTheIndex) {
    const BackendInstalls installs;
    const LogRecorder log;
    const AppwriteServers servers{{"https://b.test:8/v1"}, {"https://a.test/v1"}, {"https://c.test/v1"}};
    const auto sync = [&] { await(AppwriteCookieSync::syncToAllServers(servers, "https://a.test:7/v1")); };
    sync();
    EXPECT_TRUE(log.contains("Secure storage not ready"));
    await(SecureAuthStorage::install());
    sync();
    EXPECT_TRUE(log.contains("Source cookie entry not found"));

    const auto storage = SecureAuthStorage::installedStorage;
    await(storage->write("a.test", "s=1; Domain=a.test"));
    await(storage->write(".index", R"(["x.test",1])"));
    {
        const BlockedWrites blocked(storage->fileOf("c.test"));
        sync();
        EXPECT_TRUE(log.contains("[CookieSync] Sync failed"));
    }
    sync();
    EXPECT_EQ(await(storage->read("c.test")), "s=1; Domain=c.test");
    EXPECT_EQ(await(storage->read(".index")), R"(["b.test","c.test","a.test"])");
    EXPECT_TRUE(log.contains("[CookieSync] Done. Synced to 2 routes."));
}

TEST(SessionSecret, IsTheFirstProperSessionCookieUnescaped) {
    const std::pair<QString, std::optional<QString>> cases[] = {
        {"a_session_p_legacy=old,a_session_e=,other=1,a_session_p=new%3D", "new="},
        {"a_session_p=100%", "100%"},
        {"a_session_p_legacy=old", std::nullopt},
    };
    for (const auto& [header, secret] : cases) {
        const backend::Client client = backend::createClient();
        client->setEndpoint("https://a.test/v1");
        await(client->cookieJar().saveFromResponse(QUrl("https://a.test"), backend::parseSetCookieHeader(header)));
        const auto store = SecureStorage::shared();
        await(AppwriteSessionToken::clear(store));
        await(AppwriteSessionToken::capture(client, store));
        EXPECT_EQ(await(AppwriteSessionToken::read(store)), secret);
    }
}

} // namespace
} // namespace zz::test
