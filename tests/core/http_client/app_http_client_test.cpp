#include "core/app_info/app_info.h"
#include "core/http_client/http_client_provider.h"
#include "core/preferences/config_options.h"
#include "sandbox/server/http_server.h"
#include "sandbox/server/recording_proxy.h"
#include "support/core/log_recorder.h"
#include "support/test_container.h"
#include "support/waiting.h"

#include <gtest/gtest.h>

namespace zz {
namespace {

using sandbox::Fault;
using sandbox::Reply;
using test::await;
using Waits = std::vector<Duration>;

constexpr Duration limit = 15s;

struct AppHttpClientTest : testing::Test {
    void waitForRetryOrEnd(const Task<AppHttpResponse>& task) {
        test::waitUntil([&] { return task.isDone() || clock.nextTimer().value_or(limit) < limit; });
    }

    /// Lets every retry happen, and gives the waits before them.
    Waits retriesOf(const Task<AppHttpResponse>& task) {
        Waits waits;
        for (waitForRetryOrEnd(task); !task.isDone(); waitForRetryOrEnd(task))
            clock.advance(waits.emplace_back(*clock.nextTimer()));
        return waits;
    }

    static std::optional<HttpErrorKind> kindOf(const Task<AppHttpResponse>& task) {
        const auto* error = errorAs<HttpException>(task.error());
        return error ? std::optional(error->kind()) : std::nullopt;
    }

    test::ManualClock clock;
    sandbox::HttpServer server;
    AppHttpClient client{clock, {.timeout = limit, .userAgent = "agent/1"}};
};

TEST_F(AppHttpClientTest, SendsItsAgentAndTheUserInfoAsWrittenAndDecodesJson) {
    server.route("GET", "/ip", Reply::json(R"({"ip":"203.0.113.7"})"));
    EXPECT_EQ(await(client.get(server.url("/ip?mail=a@b"))).data["ip"], "203.0.113.7");
    EXPECT_EQ(await(client.get("http://%75ser:p%3a@" + server.hostAndPort() + "/ip")).statusCode, 200);

    const auto& requests = server.requests();
    EXPECT_EQ(requests[0].headerValues("User-Agent"), QStringList{"agent/1"});
    EXPECT_TRUE(requests[0].headerValues("authorization").isEmpty());
    EXPECT_EQ(requests[1].headerValues("authorization"), QStringList{"Basic " + QByteArray("%75ser:p%3a").toBase64()});
}

TEST_F(AppHttpClientTest, CredentialsReachNeitherTheLogNorAnotherHost) {
    const test::LogRecorder log;
    sandbox::HttpServer other({.address = "127.0.0.2"});
    other.route("GET", "/end", Reply::text("the body"));
    server.route("GET", "/start", Reply::redirect("/next"));
    server.route("GET", "/next", Reply::redirect(other.url("/end")));
    const AppHttpClient logging(clock, {.timeout = limit, .userAgent = "agent/1", .logRequests = true});

    await(logging.get("http://alice:hunter2@" + server.hostAndPort() + "/start"));
    EXPECT_THROW(await(logging.get("http://alice:hunter2@" + server.hostAndPort() + "/missing")), HttpException);

    EXPECT_NE(server.requests()[1].header("authorization"), "");
    EXPECT_EQ(other.requests()[0].header("authorization"), "");
    EXPECT_TRUE(log.contains("/start") && log.contains("agent/1") && log.contains("the body"));
    EXPECT_EQ(log.messages(LoggerLevel::error).size(), 1);
    for (const QString secret : {"alice", "hunter2", "YWxpY2U6aHVudGVyMg"})
        EXPECT_FALSE(log.contains(secret)) << secret.toStdString();
}

TEST_F(AppHttpClientTest, RetriesOnlyWhatMayPass) {
    const Waits all{1s, 2s, 3s};
    server.route("GET", "/busy", Reply::text("later", 503));
    server.route("GET", "/501", Reply::text("", 501));
    server.route("GET", "/304", Reply::text("", 304));
    server.route("GET", "/broken", Reply::json("{"));
    server.setFault("GET", "/drop", Fault::drop);
    const sandbox::CertificateAuthority unknown;
    const sandbox::HttpServer untrusted({.authority = &unknown});
    const std::tuple<QString, HttpErrorKind, Waits> cases[] = {
        {server.url("/busy"), HttpErrorKind::badResponse, all},
        {server.url("/drop"), HttpErrorKind::connectionError, all},
        {untrusted.url("/"), HttpErrorKind::badCertificate, all},
        {server.url("/missing"), HttpErrorKind::badResponse, {}},
        {server.url("/501"), HttpErrorKind::badResponse, {}},
        {server.url("/304"), HttpErrorKind::badResponse, {}},
        {server.url("/broken"), HttpErrorKind::other, {}},
        {"http://[not a url", HttpErrorKind::other, {}},
    };
    for (const auto& [url, kind, waits] : cases) {
        const auto task = client.get(url);
        EXPECT_EQ(retriesOf(task), waits) << url.toStdString();
        EXPECT_EQ(kindOf(task), kind) << url.toStdString();
    }
    EXPECT_EQ(server.requests("GET", "/busy").size(), 4);
}

TEST_F(AppHttpClientTest, ARequestOutlivesItsClientAndRecoversFromATimeOut) {
    server.route("GET", "/", Reply::text("at last"));
    server.setFault("GET", "/", Fault::stall, 1);
    const auto task = AppHttpClient(clock, {.timeout = limit}).get(server.url("/"));
    test::waitUntil([&] { return !server.held().isEmpty(); });
    clock.advance(limit);
    EXPECT_EQ(retriesOf(task), Waits{1s});
    EXPECT_EQ(task.result().body, "at last");
}

TEST_F(AppHttpClientTest, CancellingEndsAnAttemptAsCancelledAndAWaitWithTheLastError) {
    server.route("GET", "/busy", Reply::text("later", 503));
    server.setFault("GET", "/slow", Fault::stall);
    const CancelToken token;
    const auto waiting = client.get(server.url("/busy"), {.cancelToken = token});
    waitForRetryOrEnd(waiting);
    const auto running = client.get(server.url("/slow"), {.cancelToken = token});
    test::waitUntil([&] { return !server.held().isEmpty(); });

    token.cancel();
    test::waitUntil([&] { return waiting.isDone() && running.isDone(); });
    EXPECT_EQ(kindOf(running), HttpErrorKind::cancelled);
    ASSERT_EQ(kindOf(waiting), HttpErrorKind::badResponse);
    EXPECT_EQ(errorAs<HttpException>(waiting.error())->response()->body, "later");
    EXPECT_EQ(clock.pendingTimers(), 0U);
    EXPECT_EQ(server.requests().size(), 2);
}

TEST_F(AppHttpClientTest, ThroughTheCoreItNeedsAPortAndNeverFallsBackToDirect) {
    EXPECT_EQ(errorText(client.get(server.url("/"), {.viaCore = true}).error()), "core proxy port is unknown");

    sandbox::RecordingProxy proxy;
    proxy.setRefusing(true);
    client.setProxyPort(proxy.port());
    const auto task = client.get(server.url("/"), {.viaCore = true});
    EXPECT_EQ(retriesOf(task), (Waits{1s, 2s, 2s}));
    EXPECT_EQ(kindOf(task), HttpErrorKind::connectionError);
    EXPECT_EQ(server.connectionCount(), 0);
}

TEST_F(AppHttpClientTest, TheSharedClientFollowsTheMixedPort) {
    server.route("GET", "/", Reply::text("ok"));
    const sandbox::RecordingProxy first;
    const sandbox::RecordingProxy second;
    test::TestContainer container;
    container.overrideWithValue(environmentProvider, Environment::prod);
    await(container.future(sharedPreferencesProvider));
    const AppInfoEntity info = await(container.future(appInfoProvider));
    await(container.notifier(ConfigOptions::mixedPort).update(first.port()));

    const auto shared = container.read(httpClientProvider);
    await(shared->get(server.url("/"), {.viaCore = true}));
    await(container.notifier(ConfigOptions::mixedPort).update(second.port()));
    await(shared->get(server.url("/"), {.viaCore = true}));
    await(shared->get(server.url("/")));

    EXPECT_EQ(first.requests().size(), 1);
    EXPECT_EQ(second.requests().size(), 1);
    EXPECT_EQ(server.requests().last().header("User-Agent"), info.userAgent());
}

} // namespace
} // namespace zz
