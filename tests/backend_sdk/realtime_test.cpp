#include "backend_sdk/realtime.h"
#include "backend_sdk/sdk_fixture.h"

namespace zz::backend {
namespace {

using sandbox::Fault;
using test::waitUntil;

QString channelOf(const QString& collection) {
    return "databases.zizuvidezez.collections." + collection + ".documents";
}

struct RealtimeChannel : SdkFixture {
    std::shared_ptr<Realtime> over(const Client& carrier) {
        return createRealtime(
            carrier, {.diagnostics = {[this](const QString& text) { reports.append(text); }}, .random = &random});
    }

    /// The server's end of the socket with this number, once the client has been greeted on it.
    sandbox::WebSocketPeer& connected(int number) {
        waitUntil([&] { return server.webSockets().size() == number && realtime->isConnected(); });
        return *server.webSockets().last();
    }

    static QString closeOf(const sandbox::WebSocketPeer& peer) {
        waitUntil([&] { return peer.closeCode().has_value(); });
        return QString::number(*peer.closeCode()) + ' ' + peer.closeReason();
    }

    QString nextReconnect() {
        waitUntil([&] { return !reports.isEmpty() && reports.last().startsWith("переподключение"); });
        return std::exchange(reports, {}).join(" | ");
    }

    test::FixedRandom random;
    QStringList reports;
    std::shared_ptr<Realtime> realtime = over(client);
};

TEST(ReconnectPolicy, DoublesUpToItsCapWithJitter) {
    const std::tuple<int, bool, double, int> cases[] = {
        {1, false, 0, 700},      {1, false, 0.999999, 1300}, {9, false, 0.5, 256'000},
        {10, false, 0, 210'000}, {11, true, 0.5, 1'024'000}, {1'000'000, true, 0.9999999, 2'340'000}};
    test::FixedRandom random;
    for (const auto& [attempt, refused, chance, milliseconds] : cases) {
        random.value = chance;
        EXPECT_EQ(RealtimeReconnectPolicy().delayFor(attempt, refused, random).count(), milliseconds);
    }
}

TEST_F(RealtimeChannel, DeliversChangesToTheirSubscribersOverOneSocket) {
    const QString user = signIn();
    RealtimeSubscription servers = realtime->subscribeTo({channelOf("servers")});
    const RealtimeSubscription plans = realtime->subscribeTo({channelOf("plans")});
    QList<RealtimeMessage> heard;
    const Subscription listening = servers.stream().listen([&](const RealtimeMessage& message) {
        heard.append(message);
        if (heard.size() == 2)
            servers.close();
    });
    connected(1);

    sandbox.database.put("plans", "p", {});
    sandbox.database.put("servers", "1", {{"city", "Oslo"}}, {"user:" + user});
    sandbox.database.remove("servers", "1");
    EXPECT_THAT(connected(2).request().queryValues("channels[]"), ElementsAre(channelOf("plans")));
    ASSERT_EQ(heard.size(), 2);
    EXPECT_EQ(heard[0].payload["city"], "Oslo");
    EXPECT_EQ(heard[1].events.first(), channelOf("servers") + ".1.delete");
}

TEST_F(RealtimeChannel, TheSocketFollowsTheChannelSet) {
    QList<bool> states;
    const Subscription watching = realtime->connectionState().listen([&](bool state) { states.append(state); });
    RealtimeSubscription first = realtime->subscribeTo({"a"});
    RealtimeSubscription twin = realtime->subscribeTo({"a"});
    const sandbox::WebSocketPeer& peer = connected(1);
    twin.close();
    test::settle();
    EXPECT_TRUE(realtime->isConnected());

    RealtimeSubscription second = realtime->subscribeTo({"b+"});
    EXPECT_EQ(closeOf(peer), "1000 Ending session");
    const sandbox::WebSocketPeer& wider = connected(2);
    EXPECT_EQ(wider.request().target, "/v1/realtime?project=zizuvidezez&channels%5B%5D=a&channels%5B%5D=b%2B");

    first.close();
    second.close();
    EXPECT_EQ(closeOf(wider), "1000 Ending session");
    EXPECT_THAT(states, ElementsAre(true, false, true, false));
    EXPECT_THAT(reports, IsEmpty());
    EXPECT_EQ(clock.pendingTimers(), 0u);
}

TEST_F(RealtimeChannel, ChangesDuringAnOpeningAreNotLost) {
    const auto changeWhileOpening = [&](const auto& change) {
        waitUntil([&] { return !server.held().isEmpty(); });
        change();
        test::settle();
        server.release();
    };
    server.setFault("GET", "/v1/realtime", Fault::stall, 1);
    RealtimeSubscription first = realtime->subscribeTo({"a"});
    RealtimeSubscription second;
    changeWhileOpening([&] { second = realtime->subscribeTo({"b"}); });
    EXPECT_THAT(connected(2).request().queryValues("channels[]"), ElementsAre("a", "b"));

    server.setFault("GET", "/v1/realtime", Fault::stall, 1);
    first.close();
    changeWhileOpening([&] { second.close(); });
    EXPECT_EQ(closeOf(*server.webSockets().at(2)), "1000 Ending session");
    EXPECT_FALSE(realtime->isConnected());
}

TEST_F(RealtimeChannel, ReconnectsWithAGrowingDelayThatAGreetingResets) {
    server.setFault(Fault::untrustedCertificate);
    RealtimeSubscription subscription = realtime->subscribeTo({"a"});
    EXPECT_EQ(nextReconnect(),
              "соединение не установлено (NetError) | переподключение №1 через 1 с (соединение не установлено)");
    clock.advance(1s);
    EXPECT_TRUE(nextReconnect().contains("№2 через 2 с"));
    EXPECT_THAT(server.requests(), IsEmpty());

    server.setFault(Fault::none);
    clock.advance(2s);
    connected(1).drop();
    EXPECT_EQ(nextReconnect(), "переподключение №1 через 1 с (соединение закрыто сервером)");
    EXPECT_FALSE(realtime->isConnected());

    clock.advance(1s);
    sandbox::WebSocketPeer& refusing = connected(2);
    refusing.sendText(R"({"type":"error","data":{"code":1003,"message":"No"}})");
    EXPECT_EQ(nextReconnect(),
              "сервер отклонил подписку: код 1003, No | переподключение №1 через 1 с (сервер вернул ошибку)");
    EXPECT_EQ(closeOf(refusing), "1000 Reconnecting");

    int errors = 0;
    const Subscription listening = subscription.stream().listen([](const auto&) {}, [&](const ErrorPtr&) { ++errors; });
    clock.advance(1s);
    connected(3).sendFrame(sandbox::WebSocketPeer::Opcode::continuation, "stray");
    EXPECT_EQ(nextReconnect(), "переподключение №1 через 1 с (ошибка соединения)");
    EXPECT_EQ(errors, 1);

    subscription.close();
    EXPECT_EQ(clock.pendingTimers(), 0u);
}

TEST_F(RealtimeChannel, ABadFrameOrError1008IsRaisedAndTheSocketStays) {
    QStringList raised;
    setUnhandledErrorHandler([&](const QString&, const ErrorPtr& error) { raised.append(errorTypeName(error)); });
    const RealtimeSubscription subscription = realtime->subscribeTo({"a", "b"});
    int heard = 0;
    const Subscription listening = subscription.stream().listen([&](const auto&) { ++heard; });
    sandbox::WebSocketPeer& peer = connected(1);
    for (const char* frame : {"{", R"({"type":"event","data":{}})", R"({"type":"pong","data":{}})",
                              R"({"type":"error","data":{"code":1008,"message":"No"}})",
                              R"({"type":"event","data":{"channels":["a","b","c"],"timestamp":"t"}})"})
        peer.sendText(frame);

    waitUntil([&] { return heard == 2; });
    EXPECT_THAT(raised, ElementsAre("FormatException", "FormatException", "AppwriteException"));
    EXPECT_TRUE(realtime->isConnected());
    EXPECT_THAT(reports, IsEmpty());
}

TEST_F(RealtimeChannel, OnlyTheNumber1008KeepsTheSocket) {
    const RealtimeSubscription subscription = realtime->subscribeTo({"a"});
    sandbox::WebSocketPeer& peer = connected(1);
    peer.sendText(R"({"type":"error","data":{"code":"1008","message":"No"}})");
    EXPECT_EQ(nextReconnect(),
              "сервер отклонил подписку: код 1008, No | переподключение №1 через 1 с (сервер вернул ошибку)");
    EXPECT_EQ(closeOf(peer), "1000 Reconnecting");
}

TEST_F(RealtimeChannel, TakesThePinnedAddressOfItsClient) {
    const QString host = "api.example.test";
    auto& named = sandbox.addEndpoint({.address = "127.0.0.3", .authority = &authority, .names = {host}});
    ClientOptions pinned = options();
    pinned.route.pinnedAddress = named.address();
    realtime = over(connect(pinned, named.url("/v1", host)));
    const RealtimeSubscription subscription = realtime->subscribeTo({"a"});
    waitUntil([&] { return realtime->isConnected(); });
    EXPECT_EQ(named.requests().first().serverName, host);
}

TEST_F(RealtimeChannel, RefusesACertificateForAnotherNamePinnedOrNot) {
    server.setFault(Fault::wrongCertificate);
    // Its certificate names the pinned address too: only a check of the URL's host refuses it.
    auto& named = sandbox.addEndpoint(
        {.address = "127.0.0.3", .authority = &authority, .names = {"127.0.0.3", "api.example.test"}});
    ClientOptions pinned = options();
    pinned.route.pinnedAddress = named.address();
    for (const Client& carrier : {client, connect(pinned, named.url("/v1", "other.example.test"))}) {
        realtime = over(carrier);
        reports.clear();
        const RealtimeSubscription subscription = realtime->subscribeTo({"a"});
        EXPECT_EQ(nextReconnect(),
                  "соединение не установлено (NetError) | переподключение №1 через 1 с (соединение не установлено)");
        EXPECT_FALSE(realtime->isConnected());
    }
    EXPECT_THAT(server.requests(), IsEmpty());
    EXPECT_THAT(named.requests(), IsEmpty());
}

TEST_F(RealtimeChannel, OpensNothingWithoutAnEndpoint) {
    const RealtimeSubscription subscription = over(createClient({.clock = &clock}))->subscribeTo({"a"});
    test::settle();
    EXPECT_EQ(reports.value(0), "соединение не установлено (AppwriteException)");
}

} // namespace
} // namespace zz::backend
