#include "net/web_socket.h"

#include "net/fixture.h"
#include "sandbox/server/recording_proxy.h"

namespace zz::net {
namespace {

using sandbox::Fault;
using sandbox::WebSocketPeer;
using test::await;
using test::waitUntil;
using Opcode = WebSocketPeer::Opcode;

class WebSocketTest : public NetFixture {
protected:
    WebSocketRequest to(const QString& path) const {
        return {.url = server.webSocketUrl(path, host), .route = pinned()};
    }

    WebSocketPeer& open(const WebSocketRequest& request) {
        socket = await(openWebSocket(clock, request));
        events.clear();
        listening = socket->messages().listen([this](const QString& text) { events << text; },
                                              [this](const ErrorPtr& error) { events << errorText(error); },
                                              [this] { events << "done"; });
        return *server.webSockets().last();
    }

    std::shared_ptr<WebSocket> socket;
    QStringList events;
    Subscription listening;
};

TEST_F(WebSocketTest, TalksBothWaysOverAPinnedAddress) {
    WebSocketRequest request = to("/socket?channels%5B%5D=a");
    request.headers = {{"cookie", "a=1"}};
    WebSocketPeer& peer = open(request);
    EXPECT_EQ(peer.request().serverName, host);
    EXPECT_EQ(peer.request().header("Host"), request.url.authority());
    EXPECT_EQ(peer.request().header("Cookie"), "a=1");
    EXPECT_EQ(peer.request().header("User-Agent"), "");
    EXPECT_EQ(peer.request().queryValue("channels[]"), "a");

    peer.sendFrame(Opcode::text, "\xD0", false);
    peer.sendFrame(Opcode::ping, "there?");
    peer.sendFrame(Opcode::continuation, "\xAF");
    peer.sendFrame(Opcode::binary, "ignored");
    const QString large(1'500'000, u'ы');
    socket->sendText(large);
    socket->sendText("last");

    waitUntil([&] { return events.size() == 3 && !peer.pongs().isEmpty(); });
    EXPECT_TRUE(events == (QStringList{"Я", large, "last"}));
    EXPECT_EQ(peer.pongs().first(), "there?");
    EXPECT_EQ(clock.pendingTimers(), 0);
}

TEST_F(WebSocketTest, TellsACloseFromAnError) {
    struct Case {
        std::function<void(WebSocketPeer&)> act;
        int code;
        QStringList ending;
    };
    const QStringList broken{failureText(NetFailure::malformedResponse), "done"};
    const Case cases[] = {
        {[](WebSocketPeer& peer) { peer.close(1008, "go away"); }, 1008, {"done"}},
        {[](WebSocketPeer& peer) { peer.sendFrame(Opcode::close, {}); }, WebSocket::noStatus, {"done"}},
        {[](WebSocketPeer& peer) { peer.drop(); }, WebSocket::abnormalClosure, {"done"}},
        {[](WebSocketPeer& peer) { peer.sendFrame(Opcode::text, "\xFF"); }, WebSocket::abnormalClosure, broken},
        {[](WebSocketPeer& peer) { peer.sendFrame(Opcode{5}, "?"); }, WebSocket::abnormalClosure, broken},
    };
    for (const auto& [act, code, ending] : cases) {
        WebSocketPeer& peer = open(to("/socket"));
        act(peer);
        waitUntil([&] { return events.contains("done"); });
        EXPECT_EQ(events, ending);
        EXPECT_EQ(socket->closeCode(), code);
        socket->sendText("too late");
        waitUntil([&] { return !peer.isOpen(); });
    }
}

TEST_F(WebSocketTest, KeepsWhatArrivesBeforeAnybodyListens) {
    server.routeWebSocket("/brief", [](WebSocketPeer& peer) {
        peer.sendText("welcome");
        peer.close();
    });
    socket = await(openWebSocket(clock, to("/brief")));
    waitUntil([&] { return !socket->isOpen(); });

    listening = socket->messages().listen([&](const QString& text) { events << text; }, {}, [&] { events << "done"; });
    test::settle();
    EXPECT_EQ(events, (QStringList{"welcome", "done"}));
}

TEST_F(WebSocketTest, AListenerMayCloseAndDestroyIt) {
    WebSocketPeer& peer = open(to("/socket"));
    listening = socket->messages().listen([&](const QString& text) {
        events << text;
        socket->close(WebSocket::normalClosure, "Ending session");
        socket.reset();
    });
    peer.sendText("first");
    peer.sendText("second");

    waitUntil([&] { return peer.closeCode().has_value(); });
    EXPECT_EQ(peer.closeCode(), 1000);
    EXPECT_EQ(peer.closeReason(), "Ending session");
    EXPECT_EQ(events, QStringList{"first"});
}

TEST_F(WebSocketTest, AFailedOpenSaysWhy) {
    WebSocketRequest smuggling = to("/socket");
    smuggling.headers = {{"cookie", "a\r\nb: c"}};
    EXPECT_EQ(failureOf(openWebSocket(clock, smuggling)), NetFailure::invalidRequest);

    const std::tuple<Fault, NetFailure, int> cases[] = {
        {Fault::refuse, NetFailure::connectionRefused, 0},
        {Fault::wrongCertificate, NetFailure::badCertificate, 0},
        {Fault::untrustedCertificate, NetFailure::badCertificate, 0},
        {Fault::drop, NetFailure::connectionReset, 1},
        {Fault::html, NetFailure::upgradeRefused, 1},
    };
    for (const auto& [fault, failure, arrivals] : cases) {
        server.clearRequests();
        server.setFault(fault);
        EXPECT_EQ(failureOf(openWebSocket(clock, to("/socket"))), failure);
        EXPECT_EQ(server.requests().size(), arrivals);
    }

    server.setFault(Fault::stall);
    const auto opening = openWebSocket(clock, to("/socket"));
    waitUntil([&] { return !server.held().isEmpty(); });
    clock.advance(30s);
    EXPECT_EQ(failureOf(opening), NetFailure::timeout);
}

TEST_F(WebSocketTest, GoesThroughTheProxyItIsGivenToAPinnedAddressOrAName) {
    sandbox::RecordingProxy proxy;
    proxy.addHost(host, server.address());
    WebSocketRequest request = to("/socket");
    request.route.proxy = Proxy{.port = proxy.port()};
    for (const QString& pin : {server.address(), QString()}) {
        request.route.pinnedAddress = pin;
        WebSocketPeer& peer = open(request);
        EXPECT_EQ(peer.request().serverName, host);
        peer.sendText("through");
        waitUntil([&] { return !events.isEmpty(); });
        EXPECT_EQ(events, QStringList{"through"});
    }
    ASSERT_EQ(proxy.requests().size(), 2);
    EXPECT_EQ(proxy.requests()[0].method + ' ' + proxy.requests()[0].target,
              "CONNECT " + server.address() + ':' + QString::number(request.url.port()));
    EXPECT_EQ(proxy.requests()[1].target, request.url.authority());

    proxy.setFailing(true);
    EXPECT_EQ(failureOf(openWebSocket(clock, request)), NetFailure::proxyFailed);
}

TEST_F(WebSocketTest, ACancelledOpeningEndsItsConnection) {
    server.setFault(Fault::stall);
    WebSocketRequest request = to("/socket");
    const auto opening = openWebSocket(clock, request);
    waitUntil([&] { return !server.held().isEmpty(); });
    request.cancel.cancel();
    EXPECT_THROW(await(opening), Cancelled);
    waitUntil([&] { return !server.held().last().isOpen(); });

    EXPECT_THROW(await(openWebSocket(clock, request)), Cancelled);
    EXPECT_EQ(server.connectionCount(), 1);
    EXPECT_EQ(clock.pendingTimers(), 0);
}

} // namespace
} // namespace zz::net
