#include "backend_sdk/services.h"
#include "core/appwrite/appwrite_providers.h"
#include "core/appwrite/connect_stage.h"
#include "features/server/notifier/server_list_notifier.h"
#include "sandbox/backend/backend.h"
#include "support/core/log_recorder.h"
#include "support/core/store_container.h"
#include "support/waiting.h"

#include <gtest/gtest.h>

#include <cmath>

namespace zz::test {
namespace {

using sandbox::Fault;
using Servers = QList<ServerEntity>;

constexpr char anyScope[] = "/v1/databases/{database}/collections/{collection}/documents";
constexpr char privateScope[] = "/v1/databases/{database}/collections/private_servers/documents";

class ServerList : public testing::Test {
protected:
    ServerList() {
        backend.database.addCollection("private_servers", {"users"});
        backend.database.addCollection("private_test", {"user:tester"});
        put("public_servers", "101");
        put("private_servers", "7");
        backend.accounts.add({.email = "ann@example.test", .password = "password1"});
        client->setEndpoint(server.url("/v1")).setProject(settings.backend.projectId);
        container.overrideWithValue(appwriteClientProvider, AsyncValue<backend::Client>::data(client));
    }

    void put(const QString& collection, const QString& id, const QString& country = "Germany") {
        backend.database.put(collection, id, {{"country", country}, {"url", "trojan://secret@h:1"}});
    }
    void signIn() { await(backend::Account(client).createEmailPasswordSession("ann@example.test", "password1")); }

    Servers load() {
        container.invalidate(serverListProvider);
        return await(container.future(serverListProvider));
    }
    /// Loads, and leaves the realtime channel up with no fetch planned.
    void loadAndFollow() {
        server.setFault("GET", anyScope, Fault::stall, 3);
        const Task<Servers> loading = container.future(serverListProvider);
        waitUntil([&] { return server.held().size() == 3 && realtime()->isConnected(); });
        server.release();
        await(loading);
        listening = container.listen(serverListProvider, [this](const AsyncValue<Servers>&) { ++changes; });
    }
    std::shared_ptr<backend::Realtime> realtime() { return container.read(appwriteRealtimeProvider); }

    /// Ends when every event sent so far has arrived: a malformed document follows them and is logged.
    void receiveEvents() {
        const QString marker = "marker" + QString::number(++markers);
        backend.database.put("public_servers", marker, {});
        waitUntil([&] { return log.contains(marker); });
    }

    QString ids() {
        QStringList all;
        for (const ServerEntity& entry : container.read(serverListProvider).valueOr({}))
            all.append(entry.id);
        return all.join(' ');
    }
    /// Moves the clock through the debounce until a fetch that is under way has been published.
    void waitForIds(const QString& expected) {
        waitUntil([&] {
            if (container.clock.nextTimer() <= 300ms)
                container.clock.advance(container.clock.nextTimer().value_or(0ms));
            return ids() == expected;
        });
    }
    bool complete() { return container.read(serverListCompleteProvider); }
    qsizetype fetches() { return server.requests("GET", privateScope).size(); }

    const BuildSettings settings = loopbackSettings();
    LogRecorder log;
    sandbox::Backend backend{{settings.backend.projectId, settings.backend.databaseId}};
    sandbox::HttpServer& server = backend.addEndpoint();
    StoreContainer container;
    backend::Client client = backend::createClient({.clock = &container.clock});
    Subscription listening;
    int changes = 0;
    int markers = 0;
};

TEST_F(ServerList, HoldsWhatTheAccountMayReadInOrderAndSkipsMalformedDocuments) {
    put("public_servers", "beta");
    put("public_servers", "1000");
    put("public_servers", "auto");
    put("private_servers", "101", "Shadowed");
    backend.database.put("public_servers", "200", {{"country", "Norway"}, {"city", "Oslo"}, {"experimental", true}});
    backend.database.put("public_servers", "201", {{"country", "Norway"}, {"url", 5}});

    EXPECT_EQ(load().at(1), (ServerEntity{"200", "Norway", "Oslo", "", true}));
    EXPECT_EQ(ids(), "101 200 1000 beta");
    EXPECT_TRUE(complete());
    EXPECT_TRUE(log.contains("malformed server document: 201"));

    signIn();
    EXPECT_EQ(load().at(1).country, "Germany");
    EXPECT_EQ(ids(), "7 101 200 1000 beta");
    EXPECT_FALSE(log.contains("trojan://"));
}

TEST_F(ServerList, IsNotCutToTheBackendsDefaultPage) {
    for (int id = 200; id < 240; ++id)
        put("public_servers", QString::number(id));
    EXPECT_EQ(load().size(), 41);
}

TEST_F(ServerList, AFailedScopeLeavesItIncompleteAndOnlySilenceAlarmsTheHealthMonitor) {
    signIn();
    backend.failWith("GET", privateScope, {}, 1);
    load();
    EXPECT_EQ(ids(), "101");
    EXPECT_FALSE(complete());

    backend.failWith("GET", anyScope, {}, 3);
    EXPECT_THROW(load(), backend::AppwriteException);
    EXPECT_EQ(ids(), "101");
    EXPECT_EQ(server.requests("GET", "/v1/health").size(), 0);

    server.setFault("GET", anyScope, Fault::stall);
    container.invalidate(serverListProvider);
    const Task<Servers> loading = container.future(serverListProvider);
    waitUntil([&] { return server.held().size() == 3; });
    container.clock.advance(30s);
    EXPECT_ANY_THROW(await(loading));
    waitUntil([&] { return log.contains("Запрос не прошёл, но ответ получен"); });

    const auto holders = client.use_count();
    server.release();
    waitUntil([&] { return client.use_count() <= holders - 3; });
    settleBackground();
    EXPECT_TRUE(container.read(serverListProvider).hasError()) << "a late answer is dropped";
}

TEST_F(ServerList, ABurstOfEventsIsOneChangeAndWaitsWhileTheTunnelIsUp) {
    loadAndFollow();
    put("public_servers", "102");
    put("public_servers", "103");
    put("public_servers", "102", "Norway");
    backend.database.remove("public_servers", "101");
    receiveEvents();
    container.clock.advance(299ms);
    EXPECT_EQ(changes, 0);
    container.clock.advance(1ms);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(ids(), "102 103");
    EXPECT_EQ(container.read(serverListProvider).value().at(0).country, "Norway");

    container.set(serverUpdatesDeferredProvider, true);
    put("public_servers", "104");
    receiveEvents();
    container.clock.advance(2h);
    EXPECT_EQ(ids(), "102 103");
    container.set(serverUpdatesDeferredProvider, false);
    EXPECT_EQ(ids(), "102 103 104");
    EXPECT_EQ(fetches(), 1) << "nothing is polled while the channel is up";
}

TEST_F(ServerList, AnEventIsNotUndoneByAnOlderReply) {
    server.setFault("GET", privateScope, Fault::stall, 1);
    const Task<Servers> loading = container.future(serverListProvider);
    waitUntil([&] { return backend.requests("GET", anyScope).size() == 2 && realtime()->isConnected(); });
    int heard = 0;
    const auto twin =
        realtime()->subscribeTo({"databases." + settings.backend.databaseId + ".collections.public_servers.documents"});
    listening = twin.stream().listen([&](const backend::RealtimeMessage&) { ++heard; });
    backend.database.remove("public_servers", "101");
    waitUntil([&] { return heard == 1; });
    server.release();
    EXPECT_EQ(await(loading), Servers());
}

TEST_F(ServerList, WhatTheChannelMissedIsFetchedWhenItIsBack) {
    loadAndFollow();
    server.dropConnections();
    waitUntil([&] { return !realtime()->isConnected(); });
    put("public_servers", "102");
    container.clock.advance(2s);
    waitUntil([&] { return realtime()->isConnected(); });
    EXPECT_EQ(ids(), "101");

    // The reconcile waits a random time of at most a minute, so that clients do not all come at once.
    EXPECT_LE(container.clock.nextTimer(), 60s);
    container.clock.advance(container.clock.nextTimer().value_or(0s));
    waitForIds("101 102");
}

TEST_F(ServerList, WithoutTheChannelItIsPolledAndAFailedScopeKeepsItsServers) {
    server.setFault("GET", "/v1/realtime", Fault::drop);
    signIn();
    load();
    put("public_servers", "102");
    backend.failWith("GET", privateScope, {}, 1);

    container.clock.advance(45min);
    waitForIds("7 101 102");
    EXPECT_EQ(fetches(), 2);
    EXPECT_FALSE(complete());
}

TEST_F(ServerList, WithoutTheChannelThePollComesWithinAQuarterOf45Minutes) {
    server.setFault("GET", "/v1/realtime", Fault::drop);
    const backend::Databases probe(client, settings.backend.databaseId);
    const struct {
        double chance;
        Duration poll;
    } extremes[] = {{0.0, 33min + 45s}, {std::nextafter(1.0, 0.0), 56min + 15s}};
    for (const auto& [chance, poll] : extremes) {
        SCOPED_TRACE(chance);
        container.random.value = chance;
        load();
        const qsizetype before = fetches();
        container.clock.advance(poll - 1ms);
        // A request of the poll would have been sent before this one.
        await(probe.listDocuments("public_servers"));
        EXPECT_EQ(fetches(), before);

        container.clock.advance(1ms);
        waitUntil([&] { return fetches() == before + 1; });
    }
}

TEST_F(ServerList, OfflineItFailsAtOnceAndTouchesNoNetwork) {
    container.set(appwriteOfflineModeProvider, true);
    EXPECT_THROW(load(), backend::AppwriteException);
    EXPECT_EQ(container.clock.pendingTimers(), 0);
    EXPECT_EQ(server.connectionCount(), 0);
}

TEST_F(ServerList, FollowsTheClientThroughAFailover) {
    loadAndFollow();
    sandbox::HttpServer& other = backend.addEndpoint({.address = "127.0.0.2"});
    const auto next = backend::createClient({.clock = &container.clock});
    next->setEndpoint(other.url("/v1")).setProject(settings.backend.projectId);

    container.overrideWithValue(appwriteClientProvider, AsyncValue<backend::Client>::loading());
    EXPECT_EQ(ids(), "101");
    put("public_servers", "102");
    container.overrideWithValue(appwriteClientProvider, AsyncValue<backend::Client>::data(next));

    EXPECT_EQ(await(container.future(serverListProvider)).size(), 2);
    waitUntil([&] { return other.webSockets().size() == 1 && backend.realtimeSockets().size() == 1; });
}

} // namespace
} // namespace zz::test
