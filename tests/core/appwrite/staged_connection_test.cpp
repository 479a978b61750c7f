#include "core/appwrite/endpoint_trial.h"
#include "core/localization/translations.h"
#include "support/backend/backend_container.h"
#include "support/core/log_recorder.h"
#include "support/environment.h"
#include "support/waiting.h"

#include <gmock/gmock.h>

namespace zz::test {
namespace {

using sandbox::Fault;
using Stage = sandbox::LocalService::Stage;
using testing::IsEmpty;

constexpr Stage stages[] = {Stage::ip, Stage::cdn, Stage::api, Stage::gateway};

class Search : public testing::Test {
protected:
    QString statuses() {
        QStringList names;
        for (const auto& [stage, status] : app.read(appwriteConnectStagesProvider))
            names << nameOf(status);
        return names.join(' ');
    }
    QList<sandbox::Request> requestsTo(Stage stage) {
        QList<sandbox::Request> requests;
        for (const sandbox::HttpServer* server : service.servers(stage))
            requests += server->requests();
        return requests;
    }
    backend::Client searchAgain() {
        app.invalidate(appwriteClientProvider);
        return app.connect();
    }
    /// The servers of the first stage, in the order of a trial without hints.
    QList<sandbox::HttpServer*> ipServersInTrialOrder() {
        QList<sandbox::HttpServer*> servers;
        for (const AppwriteServerConfig& server :
             trialOrder(ipStageServers(service.settings().backend), {}, app.random))
            servers << &service.serverOf(server.endpoint);
        return servers;
    }
    /// Lets the request that stalls at `server` run out of time.
    void outwait(const sandbox::HttpServer& server) {
        waitUntil([&] { return !server.held().isEmpty(); });
        app.clock.advance(5s);
    }

    LogRecorder log;
    BackendContainer app;
    sandbox::LocalService& service = app.service;
};

TEST_F(Search, EachStageAloneCarriesASignedInSession) {
    const QString expected[] = {"success skipped skipped skipped", "failed success skipped skipped",
                                "failed failed success skipped", "failed failed failed success"};
    const backend::User user = app.signIn();
    for (const Stage stage : stages) {
        searchAgain();
        EXPECT_EQ(statuses(), expected[int(stage)]);
        EXPECT_EQ(await(app.read(appwriteAccountProvider).get()), user);
        EXPECT_THAT(service.servers(stage), testing::Contains(&app.server()));
        service.setFault(stage, Fault::refuse);
    }
    EXPECT_EQ(service.backend.requests("POST", "/v1/account/sessions/email").size(), 1);
    EXPECT_EQ(requestsTo(Stage::gateway).size(), service.gateway().opened().size()) << "nothing but envelopes";

    const QString secret = service.backend.accounts.sessionsOf(user.id).first().secret;
    EXPECT_EQ(await(app.secureStorage->read("session_secret_v1")), secret);
    for (const QString& text : {secret, QString(QUrl::toPercentEncoding(secret)), testPassword})
        EXPECT_FALSE(log.contains(text));

    const auto outcome = (app.invalidate(appwriteClientProvider), await(attempt(app.future(appwriteClientProvider))));
    ASSERT_FALSE(outcome);
    EXPECT_TRUE(errorAs<AppwriteConnectionException>(outcome.error()));
    EXPECT_EQ(errorText(outcome.error()), bootT.bootstrap.errors.connectionFailed());
    EXPECT_EQ(statuses(), "failed failed failed failed");
    EXPECT_FALSE(app.read(appwriteTlsFailureProvider));
}

TEST_F(Search, ASignInWorksThroughTheGateway) {
    service.setFault(Fault::refuse);
    service.setFault(Stage::gateway, Fault::none);
    const backend::User user = app.signIn();

    service.setFault(Stage::ip, Fault::none);
    EXPECT_EQ(await(backend::Account(searchAgain()).get()), user);
    EXPECT_EQ(statuses(), "success skipped skipped skipped");
}

TEST_F(Search, DnsOverHttpsGetsPastALyingResolverAndThePinKeepsTheHostsName) {
    service.setFault(Stage::ip, Fault::refuse);
    for (QStringList& addresses : service.systemNames())
        addresses = {"127.0.0.99"};
    const backend::Client client = app.connect();
    EXPECT_EQ(statuses(), "failed failed success skipped");

    app.server().clearRequests();
    const auto subscription = app.read(appwriteRealtimeProvider)->subscribeTo({"documents"});
    waitUntil([&] { return app.read(appwriteRealtimeProvider)->isConnected(); });
    await(client->call(backend::HttpMethod::get, "/health"));
    const QUrl url(client->endpoint());
    ASSERT_EQ(app.server().requests().size(), 2);
    for (const sandbox::Request& request : app.server().requests()) {
        EXPECT_EQ(request.serverName, url.host());
        EXPECT_EQ(request.header("Host"), url.authority());
    }
}

TEST_F(Search, NoRoadAcceptsABadCertificate) {
    app.signIn();
    const qsizetype sent = requestsTo(Stage::ip).size();
    for (const Fault fault : {Fault::untrustedCertificate, Fault::wrongCertificate}) {
        service.setFault(fault);
        EXPECT_THROW(searchAgain(), AppwriteConnectionException);
        EXPECT_TRUE(app.read(appwriteTlsFailureProvider));
    }
    EXPECT_TRUE(log.contains("Отвечают 20/20 узлов этапа")) << "the pinned entries were tried too";
    EXPECT_EQ(requestsTo(Stage::ip).size(), sent);
    for (const Stage stage : {Stage::cdn, Stage::api, Stage::gateway})
        EXPECT_THAT(requestsTo(stage), IsEmpty());

    service.setFault(Stage::ip, Fault::none);
    searchAgain();
    EXPECT_FALSE(app.read(appwriteTlsFailureProvider));
}

TEST_F(Search, TheCertificateFlagNeedsAWholeStageOtherThanTheApiHosts) {
    service.setFault(Stage::ip, Fault::untrustedCertificate);
    service.servers(Stage::ip).first()->setFault(Fault::drop);
    service.setFault(Stage::cdn, Fault::html);
    service.setFault(Stage::api, Fault::wrongCertificate);
    app.connect();
    EXPECT_EQ(statuses(), "failed failed failed success");
    EXPECT_FALSE(app.read(appwriteTlsFailureProvider));
}

TEST_F(Search, TheTwoAssetsOpenTheFirstAndTheLastStage) {
    const sandbox::ServiceAccess access = service.access();
    const QString bundle = homePath("bundle.pem");
    const QString key = homePath("key.b64");
    const auto install = [&] {
        await(AppTrustStore::install(bundle));
        await(SealedGateway::install(key));
    };
    AppTrustStore::context.reset();
    SealedGateway::serverKey.reset();
    install();
    service.setFault(Stage::cdn, Fault::refuse);
    service.setFault(Stage::api, Fault::refuse);
    EXPECT_THROW(app.connect(), AppwriteConnectionException);
    EXPECT_EQ(statuses(), "failed failed failed failed");
    EXPECT_TRUE(app.read(appwriteTlsFailureProvider));
    EXPECT_EQ(knownAppwriteServers(access.settings.backend).size(), 16);

    writeFile(bundle, access.ownRootPem);
    writeFile(key, access.gatewayKeyText);
    install();
    install();
    EXPECT_EQ(log.messages().count("Доверенные корни загружены: системные + собственный CA"), 1);
    searchAgain();
    EXPECT_EQ(statuses(), "success skipped skipped skipped");
    service.setFault(Stage::ip, Fault::refuse);
    searchAgain();
    EXPECT_EQ(statuses(), "failed failed failed success");
}

TEST_F(Search, AGuestGetsTheFirstEndpointThatAnsweredWhenTheLastDoesNot) {
    const auto servers = ipServersInTrialOrder();
    servers.last()->setFault(Fault::stall);
    const auto client = app.future(appwriteClientProvider);
    outwait(*servers.last());
    EXPECT_EQ(await(client)->endpoint(), servers.first()->url("/v1"));
    EXPECT_TRUE(log.contains("Защищённое подключение 3/3: таймаут"));
    EXPECT_TRUE(log.contains("Сессия не распознана ни на одном маршруте — требуется повторный вход"));
}

TEST_F(Search, AnErrorOfOurBackendIsAnAnswerAndAnyOtherIsNot) {
    const std::pair<sandbox::ApiError, int> triesNeeded[] = {
        {{404}, 1}, {{400}, 1}, {{500, "user_not_found"}, 1}, {{500}, 6}, {{429}, 6}};
    for (const auto& [error, tries] : triesNeeded) {
        service.backend.clearRequests();
        service.backend.failWith("GET", "/v1/account", error, 3);
        searchAgain();
        EXPECT_EQ(service.backend.requests().size(), tries) << error.code;
        service.backend.failWith("GET", "/v1/account", error, 0);
    }
}

TEST_F(Search, AStageEndsWithItsBudgetAndItsLateAnswerIsIgnored) {
    service.setFault(Stage::ip, Fault::refuse);
    service.setFault(Stage::cdn, Fault::refuse);
    service.setFault(Stage::api, Fault::stall);
    const auto client = app.future(appwriteClientProvider);
    for (int tried = 1; tried <= 6; ++tried) {
        waitUntil([&] { return requestsTo(Stage::api).size() == tried; });
        EXPECT_EQ(statuses(), "failed failed running pending");
        app.clock.advance(5s);
    }
    const QString endpoint = await(client)->endpoint();
    EXPECT_EQ(endpoint, service.settings().backend.gatewayEndpoint);
    EXPECT_TRUE(log.contains("Этап 3/4: бюджет 30 сек исчерпан"));

    service.backend.failWith("GET", "/v1/account", {404});
    for (sandbox::HttpServer* server : service.servers(Stage::api)) {
        server->setFault(Fault::none);
        server->release();
    }
    waitUntil([&] { return log.contains("ответ получен (код 404)"); });
    settleBackground();
    EXPECT_EQ(statuses(), "failed failed failed success");
    EXPECT_EQ(app.connect()->endpoint(), endpoint);
}

TEST_F(Search, AnOvertakenSearchPublishesNothing) {
    const auto servers = ipServersInTrialOrder();
    servers.first()->setFault("GET", "/v1/account", Fault::stall, 1);
    app.read(appwriteClientProvider);
    waitUntil([&] { return !servers.first()->held().isEmpty(); });
    searchAgain();

    service.setFault(Stage::ip, Fault::untrustedCertificate);
    app.clock.advance(5s);
    waitUntil([&] { return log.contains("3/3: сертификат не прошёл проверку"); });
    settleBackground();
    EXPECT_EQ(statuses(), "success skipped skipped skipped");
    EXPECT_THAT(requestsTo(Stage::cdn), IsEmpty());
}

TEST(TrialOrder, PutsThePreferredFirstAndTheFailedLast) {
    const AppwriteServers servers{{"a"}, {"b"}, {"c"}, {"a", "", "1"}, {"b", "", "2"}};
    const auto order = [&](const EndpointHints& hints, double chance) {
        FixedRandom random;
        random.value = chance;
        QStringList names;
        for (const AppwriteServerConfig& server : trialOrder(servers, hints, random))
            names << server.endpoint + server.address;
        return names.join(' ');
    };
    EXPECT_EQ(order({.preferred = "b"}, 0), "b a c a1");
    EXPECT_EQ(order({.preferred = "c", .failed = "a"}, 0), "c b b2 a a1");
    EXPECT_EQ(order({.preferred = "elsewhere", .failed = "b"}, 0.99), "a c a1 b b2");
    EXPECT_NE(order({}, 0), order({}, 0.99));
}

} // namespace
} // namespace zz::test
