#include "net/http.h"

#include "net/fixture.h"
#include "net/gzip_reader.h"
#include "net/response_reader.h"
#include "sandbox/server/recording_proxy.h"

#include <QNetworkProxy>
#include <QRandomGenerator>
#include <QScopeGuard>

namespace zz::net {
namespace {

using sandbox::Fault;
using sandbox::HttpServer;
using sandbox::Reply;
using test::await;
using test::waitUntil;

QByteArray noise(qsizetype size) {
    QByteArray bytes(size, 0);
    QRandomGenerator(1).fillRange(reinterpret_cast<quint32*>(bytes.data()), size / 4);
    return bytes;
}

class Http : public NetFixture {
protected:
    HttpRequest to(const QString& path, const QString& method = "GET", const QByteArray& body = {}) const {
        return {.method = method, .url = server.url(path, host), .body = body, .route = pinned()};
    }
    Task<HttpResponse> send(HttpRequest request) { return sendHttp(clock, std::move(request)); }
};

TEST_F(Http, PinnedCallPresentsTheHostNameAndSendsWhatItWasGiven) {
    HttpRequest request = to("/echo?a%5B%5D=x%2By%2F#fragment", "DELETE", "{}");
    request.url.setUserInfo("user:secret");
    request.headers = {{"X-Mixed-Case", "Да"}, {"content-length", "99"}};

    const HttpResponse response = await(send(request));

    EXPECT_EQ(response.status, 200);
    EXPECT_EQ(response.body, "{}");
    const sandbox::Request seen = server.requests().at(0);
    EXPECT_EQ(seen.method, "DELETE");
    EXPECT_EQ(seen.target, "/echo?a%5B%5D=x%2By%2F");
    EXPECT_EQ(seen.serverName, host);
    EXPECT_EQ(seen.headers, (sandbox::Fields{{"Host", host + ':' + QString::number(server.port())},
                                             {"X-Mixed-Case", "Да"},
                                             {"Connection", "close"},
                                             {"Accept-Encoding", "gzip"},
                                             {"Content-Length", "2"}}));
}

TEST_F(Http, AnyStatusIsAResponseAndNothingIsRememberedOrRepeated) {
    server.route("GET", "/secret",
                 Reply::json("{}", 401)
                     .withHeader("WWW-Authenticate", "Basic realm=x")
                     .withHeader("Set-Cookie", "a=1; Expires=Wed, 21 Oct 2099 07:28:00 GMT")
                     .withHeader("set-cookie", "b=2"));
    server.route("GET", "/same", Reply{304});

    const HttpResponse refused = await(send(to("/secret")));
    EXPECT_EQ(refused.status, 401);
    EXPECT_EQ(refused.body, "{}");
    EXPECT_EQ(refused.headers.values("SET-COOKIE"), (QStringList{"a=1; Expires=Wed, 21 Oct 2099 07:28:00 GMT", "b=2"}));
    EXPECT_EQ(await(send(to("/same"))).status, 304);
    ASSERT_EQ(server.requests().size(), 2);
    EXPECT_EQ(server.requests().at(1).header("Cookie"), "");
}

TEST_F(Http, EachFaultHasItsFailureAndABodyIsSentAtMostOnce) {
    const std::tuple<Fault, NetFailure, int> cases[] = {
        {Fault::refuse, NetFailure::connectionRefused, 0},
        {Fault::wrongCertificate, NetFailure::badCertificate, 0},
        {Fault::untrustedCertificate, NetFailure::badCertificate, 0},
        {Fault::expiredCertificate, NetFailure::badCertificate, 0},
        {Fault::drop, NetFailure::connectionReset, 1},
        {Fault::cutBody, NetFailure::truncatedBody, 1},
    };
    for (const auto& [fault, failure, arrivals] : cases) {
        SCOPED_TRACE(static_cast<int>(fault));
        server.clearRequests();
        server.setFault(fault);
        EXPECT_EQ(failureOf(send(to("/echo", "POST", "pay once"))), failure);
        EXPECT_EQ(server.requests().size(), arrivals);
    }
}

TEST_F(Http, TrustsOnlyTheRootsOfItsRoute) {
    const sandbox::CertificateAuthority publicAuthority;
    HttpServer publicServer({.address = "127.0.0.3", .authority = &publicAuthority});
    const auto accepted = [&](const TrustRoots& roots) {
        HttpRequest own = to("/");
        own.route.roots = roots;
        return std::pair(!failureOf(send(own)), !failureOf(send({.url = publicServer.url(), .route = {roots}})));
    };
    const QByteArray ownRoot = authority.rootPem();

    EXPECT_EQ(accepted(TrustRoots::systemAnd(ownRoot)), std::pair(true, false));
    EXPECT_EQ(accepted({}), std::pair(false, false));
    const SystemRootsOverride system(publicAuthority.rootPem());
    EXPECT_EQ(accepted({}), std::pair(false, true));
    EXPECT_EQ(accepted(TrustRoots::systemAnd(ownRoot)), std::pair(true, true));
    EXPECT_EQ(accepted(TrustRoots::only(ownRoot)), std::pair(true, false));
    EXPECT_THROW(TrustRoots::systemAnd("no certificate"), Error);

    // Without a name in the URL it is the address that the certificate must bear.
    EXPECT_EQ(failureOf(send({.url = server.url(), .route = pinned()})), NetFailure::badCertificate);
}

TEST_F(Http, RefusesWhatCouldSmuggleARequest) {
    const std::function<void(HttpRequest&)> spoilers[] = {
        [](HttpRequest& r) { r.headers.add("X-Locale", "en\r\nX-Admin: 1"); },
        [](HttpRequest& r) { r.headers.add("X-Admin: 1\nX", "en"); },
        [](HttpRequest& r) { r.method = "GET /admin"; },
        [](HttpRequest& r) { r.url.setScheme("file"); },
        [](HttpRequest& r) { r.url = QUrl("https:///path"); },
        [](HttpRequest& r) { r.route.pinnedAddress = "localhost"; },
    };
    for (const auto& spoil : spoilers) {
        HttpRequest request = to("/echo");
        spoil(request);
        EXPECT_EQ(failureOf(send(request)), NetFailure::invalidRequest);
    }
    EXPECT_EQ(server.connectionCount(), 0);
}

TEST_F(Http, TellsItsTimeoutsAndACancellationApart) {
    HttpRequest request = to("/echo");
    request.timeouts = {.total = 20s, .connect = 3s, .receive = 15s};
    const auto startHeld = [&] {
        const qsizetype before = server.held().size();
        const auto task = send(request);
        waitUntil([&] { return server.held().size() > before; });
        return task;
    };

    server.setFault(Fault::silence);
    const auto connecting = send(request);
    waitUntil([&] { return server.connectionCount() == 1; });
    clock.advance(3s);
    EXPECT_EQ(failureOf(connecting), NetFailure::connectTimeout);

    server.setFault(Fault::stall);
    const auto waiting = startHeld();
    clock.advance(15s);
    EXPECT_EQ(failureOf(waiting), NetFailure::receiveTimeout);

    const auto trickling = startHeld();
    clock.advance(14s);
    server.held().last().write("HTTP/1.1 200 OK\r\n");
    waitUntil([&] { return clock.nextTimer() == 6s; });
    clock.advance(6s);
    EXPECT_EQ(failureOf(trickling), NetFailure::timeout);

    const auto cancelled = startHeld();
    request.cancel.cancel();
    EXPECT_THROW(await(cancelled), Cancelled);
    waitUntil([&] { return !server.held().last().isOpen(); });
    EXPECT_THROW(await(send(request)), Cancelled);
    EXPECT_EQ(server.connectionCount(), 4);
    EXPECT_EQ(clock.pendingTimers(), 0);
}

TEST_F(Http, APeerThatStopsReadingRunsIntoTheSendTimeout) {
    HttpServer deaf;
    deaf.setFault(Fault::silence);
    const auto task = send({.method = "POST", .url = deaf.url(), .body = noise(32 << 20), .timeouts = {.send = 5s}});
    waitUntil([&] { return clock.nextTimer() == 5s; });
    clock.advance(5s);
    EXPECT_EQ(failureOf(task), NetFailure::sendTimeout);
}

TEST_F(Http, ALargeUploadArrivesWhole) {
    const QByteArray content = noise(3 << 20);
    EXPECT_TRUE(await(send(to("/echo", "POST", content))).body == content);
}

TEST_F(Http, StreamsALargeBodyToASlowReaderAfterShowingTheHead) {
    const QByteArray content = noise(6 << 20);
    HttpServer plain;
    for (HttpServer* source : {&server, &plain}) {
        source->route("GET", "/file", Reply{.status = 206, .body = content});
        HttpRequest request = source == &server ? to("/file") : HttpRequest{.url = plain.url("/file")};
        const Completer<> fileOpened;
        int status = 0;
        QByteArray written;
        request.onHead = [&](const HttpResponse& head) {
            status = head.status;
            return fileOpened.task();
        };
        request.onBody = [&](const QByteArray& piece) {
            written += piece;
            return completed();
        };

        const auto task = send(request);
        waitUntil([&] { return status == 206; });
        EXPECT_TRUE(written.isEmpty());
        fileOpened.complete();
        EXPECT_TRUE(await(task).body.isEmpty());
        EXPECT_TRUE(written == content);

        request.onBody = [](const QByteArray&) { return failed(std::range_error("disk full")); };
        EXPECT_THROW(await(send(request)), std::range_error);
    }
}

TEST_F(Http, ABodySurvivesTheCloseThatOvertakesItsReader) {
    const QByteArray content = noise(300'000);
    server.setFault(Fault::stall);
    const Completer<> readerReady;
    bool sawHead = false;
    HttpRequest request = to("/file");
    request.onHead = [&](const HttpResponse&) {
        sawHead = true;
        return readerReady.task();
    };
    const auto task = send(request);
    waitUntil([&] { return !server.held().isEmpty(); });
    const sandbox::Exchange exchange = server.held().first();

    exchange.write("HTTP/1.1 200 OK\r\n\r\n");
    waitUntil([&] { return sawHead; });
    exchange.write(content);
    exchange.close();
    waitUntil([&] { return exchange.socket() == nullptr; });
    readerReady.complete();
    EXPECT_TRUE(await(task).body == content);
}

TEST_F(Http, ACallThatOutlivesItsClockEndsAsCancelled) {
    auto shortLived = std::make_unique<test::ManualClock>();
    HttpRequest request = to("/echo");
    request.timeouts.receive = 1s;
    const auto task = sendHttp(*shortLived, request);
    shortLived.reset();
    EXPECT_THROW(await(task), Cancelled);
}

TEST_F(Http, TheSizeLimitCountsInflatedBytes) {
    constexpr qsizetype limit = 200'000;
    for (const bool gzip : {false, true}) {
        for (const qsizetype size : {limit, limit + 1}) {
            const Reply reply{.body = QByteArray(size, 'a'), .chunked = true};
            server.route("GET", "/document", gzip ? reply.gzipped() : reply);
            HttpRequest request = to("/document");
            request.maxBodyBytes = limit;
            if (size == limit)
                EXPECT_TRUE(await(send(request)).body == reply.body);
            else
                EXPECT_EQ(failureOf(send(request)), NetFailure::tooLarge);
        }
    }
}

TEST_F(Http, FollowsRedirectsOnlyWhereThePolicyAllows) {
    HttpServer other({.address = "127.0.0.3", .authority = &authority});
    HttpServer plain;
    server.route("*", "/go/{status}", [](const sandbox::Request& request) {
        return Reply::redirect(request.queryValue("to"), request.parameters["status"].toInt());
    });
    server.route("GET", "/loop", Reply::redirect("loop"));
    const auto go = [&](Redirects policy, const QString& rest, const QString& method = "GET") {
        HttpRequest request = to("/go/" + rest, method, method == "POST" ? "pay once" : "");
        request.headers = {{"authorization", "Basic eA=="}, {"cookie", "a=1"}};
        request.redirects = policy;
        return send(request);
    };

    EXPECT_EQ(await(go(Redirects::none, "302?to=/echo")).status, 302);
    EXPECT_EQ(await(go(Redirects::sameOrigin, "307?to=/echo", "POST")).status, 307);
    EXPECT_EQ(await(go(Redirects::sameOrigin, "303?to=/echo", "POST")).body, "");
    EXPECT_EQ(server.requests("GET", "/echo").at(0).header("Cookie"), "a=1");
    EXPECT_EQ(failureOf(send(to("/loop"))), NetFailure::redirectRefused);
    EXPECT_EQ(failureOf(go(Redirects::sameOrigin, "302?to=" + other.url())), NetFailure::redirectRefused);
    EXPECT_EQ(failureOf(go(Redirects::anyOrigin, "302?to=" + plain.url())), NetFailure::redirectRefused);
    EXPECT_EQ(other.connectionCount() + plain.connectionCount(), 0);

    EXPECT_EQ(await(go(Redirects::anyOrigin, "301?to=" + other.url())).status, 404);
    EXPECT_EQ(other.requests().at(0).header("Authorization") + other.requests().at(0).header("Cookie"), "");
}

TEST_F(Http, UsesTheProxyItIsGivenAndNoOther) {
    sandbox::RecordingProxy proxy;
    proxy.addHost(host, server.address());
    HttpServer plain;
    QNetworkProxy::setApplicationProxy({QNetworkProxy::HttpProxy, "127.0.0.1", proxy.port()});
    const auto restore = qScopeGuard([] { QNetworkProxy::setApplicationProxy({}); });
    EXPECT_EQ(await(send(to("/echo"))).status, 200);
    EXPECT_TRUE(proxy.requests().isEmpty());

    HttpRequest request = to("/echo", "POST", "through");
    request.route = {.roots = request.route.roots, .proxy = Proxy{.port = proxy.port()}};
    EXPECT_EQ(await(send(request)).body, "through");
    EXPECT_EQ(await(send({.url = plain.url("/a?b"), .route = request.route})).status, 404);
    ASSERT_EQ(proxy.requests().size(), 2);
    EXPECT_EQ(proxy.requests()[0].method + ' ' + proxy.requests()[0].target, "CONNECT " + request.url.authority());
    EXPECT_EQ(proxy.requests()[1].target, plain.url("/a?b"));
    EXPECT_EQ(plain.requests().at(0).target, "/a?b");

    server.setFault(Fault::wrongCertificate);
    EXPECT_EQ(failureOf(send(request)), NetFailure::badCertificate);
    proxy.setFailing(true);
    EXPECT_EQ(failureOf(send(request)), NetFailure::proxyFailed);
    proxy.setRefusing(true);
    EXPECT_EQ(failureOf(send(request)), NetFailure::proxyFailed);
}

/// Feeds the reader byte by byte and gives the body, or the failure's text.
QString read(const QByteArray& wire) try {
    ResponseReader reader(false);
    for (const char byte : wire)
        reader.feed(QByteArray(1, byte));
    if (!reader.isComplete())
        reader.finish(true);
    return reader.takeBody();
} catch (const NetError& error) {
    return error.message();
}

TEST(ResponseReader, UndoesEveryFramingAndRefusesBrokenOnes) {
    const QByteArray ok = "HTTP/1.1 200 OK\r\n";
    const QByteArray chunked = ok + "Transfer-Encoding: chunked\r\n\r\n";
    const std::pair<QByteArray, QString> cases[] = {
        {ok + "\r\nuntil the end", "until the end"},
        {"HTTP/1.1 103 Early Hints\r\nLink: x\r\n\r\n" + ok + "Content-Length: 2\r\n\r\nhi there", "hi"},
        {chunked + "2;x=y\r\nhi\r\n1\r\n!\r\n0\r\nTrailer: z\r\n\r\n", "hi!"},
        {chunked + "0\r\n\r\n", ""},
        {chunked + "2\r\nhi\r\n", failureText(NetFailure::truncatedBody)},
        {chunked + "zz\r\nhi\r\n", failureText(NetFailure::malformedResponse)},
        {ok + "Content-Length: 1\r\nContent-Length: 2\r\n\r\nhi", failureText(NetFailure::malformedResponse)},
        {ok + "Content-Le", failureText(NetFailure::connectionReset)},
        {"<html>blocked</html>\r\n\r\n", failureText(NetFailure::malformedResponse)},
    };
    for (const auto& [wire, expected] : cases)
        EXPECT_EQ(read(wire), expected) << wire.toStdString();

    EXPECT_THROW(ResponseReader(false).feed(ok + "Endless: " + QByteArray(1 << 20, 'a')), NetError);
}

TEST(GzipReader, InflatesAcrossAnySplitAndNoticesDamage) {
    const auto inflate = [](const QByteArray& bytes, qsizetype step) {
        QByteArray output;
        GzipReader reader([&](const QByteArray& piece) { output += piece; });
        for (qsizetype at = 0; at < bytes.size(); at += step)
            reader.feed(bytes.mid(at, step));
        reader.finish();
        return output;
    };
    const QByteArray content = noise(20'000).toHex().repeated(3) + noise(40'000) + QByteArray(100'000, 'a');
    QByteArray packed = Reply{.body = content}.gzipped().body;
    packed.insert(10, QByteArray("name.txt\0", 9))[3] = 0x08;

    for (const qsizetype step : {1, 7, 4096, 1 << 20})
        EXPECT_TRUE(inflate(packed, step) == content) << step;
    EXPECT_EQ(inflate(Reply{}.gzipped().body, 1), "");
    EXPECT_THROW(inflate(packed.chopped(3), 4096), NetError);
    EXPECT_THROW(inflate(packed.chopped(500), 4096), NetError);
    packed[packed.size() - 5000] ^= 1;
    EXPECT_THROW(inflate(packed, 4096), NetError);
}

} // namespace
} // namespace zz::net
