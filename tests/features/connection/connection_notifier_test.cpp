#include "connection_fixture.h"
#include "core/haptic/haptic_service.h"
#include "core/localization/translations.h"
#include "core/notification/in_app_notification_controller.h"
#include "features/connection/notifier/config_option_notifier.h"
#include "features/connection/view/connection_wrapper.h"
#include "support/ui/test_window.h"

namespace zz::test {
namespace {

using Connection = ConnectionFixture;
using enum ConnectionPhase;

TEST_F(Connection, APressConnectsAndTheNextDisconnects) {
    std::vector<HapticStrength> haptics;
    container.overrideWithValue(hapticFeedbackProvider, [&](HapticStrength strength) {
        haptics.push_back(strength);
        return completed();
    });
    std::vector<ConnectionPhase> phases;
    const auto listening = container.listen(connectionPhaseProvider, [&](ConnectionPhase p) { phases.push_back(p); });

    connectTo(first);
    EXPECT_EQ(phases, (std::vector{awaitingServers, startingCore, idle}));
    EXPECT_TRUE(coreRuns("one.example"));
    EXPECT_TRUE(storedProfile()->startsWith("srv:101:"));
    EXPECT_EQ(container.read(activeServerProvider), first);
    EXPECT_TRUE(container.read(serviceRunningProvider).value());
    EXPECT_TRUE(container.read(serverUpdatesDeferredProvider));

    toggle();
    waitFor(ConnectionStatus::disconnected());
    EXPECT_FALSE(core->isRunning());
    EXPECT_EQ(storedProfile(), std::nullopt);
    EXPECT_EQ(container.read(activeServerProvider), std::nullopt);
    EXPECT_FALSE(container.read(serverUpdatesDeferredProvider));
    EXPECT_EQ(haptics, (std::vector{HapticStrength::light, HapticStrength::heavy, HapticStrength::medium}));
    EXPECT_FALSE(log.contains("secret-one"));
}

TEST_F(Connection, AStartRecallsTheProfileAndAnEarlyPressUsesTheStoredServer) {
    await(container.preferences->setString("active_core_profile_key", "auto:public"));
    await(container.secureStorage->write("selected_server", R"({"id":"102","country":"Germany"})"));

    EXPECT_EQ(state().value(), ConnectionStatus::disconnected());
    EXPECT_EQ(container.read(activeCoreProfileProvider), "auto:public");
    toggle();

    EXPECT_TRUE(coreRuns("two.example"));
    EXPECT_FALSE(coreRuns("one.example"));
}

TEST_F(Connection, OnlyTheCoresWordMakesItConnectedAndAnEarlyPressNeverStartsTwice) {
    core->script("start", {.silent = true});
    toggle();
    settleBackground();
    EXPECT_EQ(state().value(), ConnectionStatus::disconnected());

    // The status does not show that the core runs, but the core could not be stopped.
    core->script("stop", {.text = "busy"});
    toggle();
    EXPECT_EQ(failure(), ConnectionFailure::unexpected(QString("busy")));

    toggle();
    waitFor(ConnectionStatus::connected());
    EXPECT_EQ(startsAndStops(), (QStringList{"start", "stop", "stop", "start"}));
}

TEST_F(Connection, NothingInterruptsAConnectUnderWay) {
    select(first);
    core->script("start", {.hold = true, .silent = true});
    const std::vector presses{connection().toggleConnection(), connection().toggleConnection()};
    core.waitUntilHolding();
    EXPECT_TRUE(log.contains("Toggle ignored: preparing (awaitingServers)"));
    await(connection().disconnect());
    core->release();
    await(presses[0]);

    core->postStatus(R"({"status":"Starting"})");
    waitFor(ConnectionStatus::connecting());
    toggle();
    await(connection().disconnect());
    select(second);
    core->postStatus(R"({"status":"Started"})");
    waitFor(ConnectionStatus::connected());

    EXPECT_TRUE(log.contains("Toggle ignored: core is CONNECTING"));
    EXPECT_EQ(startsAndStops(), QStringList{"start"});
    EXPECT_EQ(container.read(activeServerProvider), first);
}

TEST_F(Connection, APressWhoseFeedbackOutlastsAnotherPressesConnectIsIgnored) {
    std::vector<Completer<>> feedback;
    container.overrideWithValue(hapticFeedbackProvider, [&](HapticStrength) { return feedback.emplace_back().task(); });
    select(first);
    core->script("start", {.silent = true});
    const Task<> earlier = connection().toggleConnection();
    const Task<> later = connection().toggleConnection();
    settle();
    ASSERT_EQ(feedback.size(), 2u);

    feedback[0].complete();
    await(earlier);
    core->postStatus(R"({"status":"Starting"})");
    waitFor(ConnectionStatus::connecting());
    feedback[1].complete();
    await(later);
    core->postStatus(R"({"status":"Started"})");
    waitFor(ConnectionStatus::connected());

    EXPECT_EQ(startsAndStops(), QStringList{"start"});
}

TEST_F(Connection, ASlowCatalogueIsAwaitedForTwelveSecondsAndAnEmptyOneIsSilent) {
    select(first);
    for (const Servers& known : {Servers(), Servers{first}}) {
        setCatalogue(AsyncValue<Servers>::loading().carrying(AsyncValue<Servers>::data(known)));
        const Task<> press = connection().toggleConnection();
        settleBackground();
        container.clock.advance(11999ms);
        EXPECT_EQ(phase(), awaitingServers);
        container.clock.advance(1ms);
        await(press);
        EXPECT_EQ(phase(), idle);
        EXPECT_FALSE(state().hasError());
        EXPECT_EQ(core->isRunning(), !known.isEmpty());
    }
}

TEST_F(Connection, AServerThatCannotCarryTrafficNeverReachesTheCore) {
    await(container.preferences->setString("active_core_profile_key", "earlier"));
    backend.setFunction("wg_enroll", [](auto&) { return sandbox::FunctionResult::json({{"error", "no"}}, 403); });
    setCatalogue(AsyncValue<Servers>::data({wireGuard, unknown}));
    const std::pair<ServerEntity, ConnectionFailure::Message> cases[] = {
        {unknown, Translations().failure.singbox.unsupportedProtocol("pigeon")},
        {wireGuard, std::nullopt},
        {ServerEntity::automatic(), std::nullopt},
    };
    for (const auto& [choice, message] : cases) {
        select(choice);
        const ErrorPtr before = state().error();
        toggle();
        EXPECT_NE(state().error(), before) << "an equal failure is published again";
        EXPECT_EQ(failure(), ConnectionFailure::invalidConfig(message));
        EXPECT_EQ(phase(), idle);
    }
    EXPECT_EQ(core.entries(), QStringList());
    EXPECT_EQ(storedProfile(), "earlier");
}

TEST_F(Connection, AWireGuardNodeIsEnrolledWhenPickedOrElseBeforeTheStart) {
    select(wireGuard);
    std::vector<ConnectionPhase> phases;
    const auto listening = container.listen(connectionPhaseProvider, [&](ConnectionPhase p) { phases.push_back(p); });
    toggle();
    EXPECT_EQ(phases, (std::vector{awaitingServers, enrollingNode, startingCore, idle}));
    EXPECT_TRUE(coreRuns("10.66.0.2/32"));

    select(server("105", "wg://wg.example:1?publickey=p&enroll=other"));
    waitUntil([&] { return log.contains("«other» выдал адрес"); });
}

TEST_F(Connection, AFailureOfAnyStepIsShownAndTheNextPressWorks) {
    const auto expectFailure = [&](const std::function<bool(const ConnectionFailure&)>& fits) {
        toggle();
        ASSERT_TRUE(failure());
        EXPECT_TRUE(fits(*failure())) << failure()->what();
        EXPECT_EQ(phase(), idle);
        EXPECT_EQ(storedProfile(), std::nullopt);
        EXPECT_EQ(container.read(activeCoreProfileProvider), std::nullopt);
    };
    const auto equals = [](ConnectionFailure expected) { return [=](auto& actual) { return actual == expected; }; };
    const auto isUnexpected = [](const ConnectionFailure& actual) { return actual.is<UnexpectedConnectionFailure>(); };

    await(container.notifier(ConfigOptions::serviceMode).update(ServiceMode::tun));
    rights->elevated = false;
    expectFailure(equals(ConnectionFailure::missingPrivilege()));
    EXPECT_EQ(core.entries(), QStringList());
    rights->elevated = true;

    core.use(SandboxCore::Library::missing);
    expectFailure(isUnexpected);
    core.use(SandboxCore::Library::withoutSetupExport);
    expectFailure(isUnexpected);
    core.use(SandboxCore::Library::complete);

    core->script("setup", {.text = "no folder"});
    expectFailure(equals(ConnectionFailure::unexpected(QString("no folder"))));
    core->script("changeConfigOptions", {.text = "bad port"});
    expectFailure(equals(ConnectionFailure::invalidConfigOption("bad port")));
    core->script("start", {.null = true});
    expectFailure(isUnexpected);
    core->script("start", {.text = "panic: nil map"});
    expectFailure(equals(ConnectionFailure::unexpected(QString("panic: nil map"))));
    EXPECT_TRUE(log.contains("core panic on connect: "));

    core->postStatus("junk");
    waitUntil([&] { return state().hasError() && !failure(); });
    connectTo(first);
    EXPECT_EQ(core.callsOf("setup").size(), 2);

    core->crash("StartService", "gone");
    waitFor(ConnectionStatus::disconnected(ConnectionFailure::unexpected(QString("gone"))));
    connectTo(first);
}

TEST_F(Connection, AfterAFailedStopTheTunnelCountsAsUpAndIsNotStartedAgain) {
    connectTo(first);
    core->script("stop", {.text = "busy"});
    await(connection().disconnect());
    EXPECT_EQ(failure(), ConnectionFailure::unexpected(QString("busy")));
    EXPECT_TRUE(state().value().isConnected());
    EXPECT_FALSE(container.read(serviceRunningProvider).value());

    core->script("stop", {.text = "busy"});
    core->script("stop", {.text = "busy"});
    await(connection().applyChangesAndReconnect());
    toggle();
    waitFor(ConnectionStatus::disconnected());
    EXPECT_EQ(core.callsOf("start").size(), 1);
}

TEST_F(Connection, AnotherServerReconnectsAfterAPauseWithTheLatestPick) {
    connectTo(first);
    select(ServerEntity::automatic());
    waitFor(ConnectionStatus::disconnected());
    settleBackground();
    toggle();
    select(second);
    container.clock.advance(499ms);
    settleBackground();
    EXPECT_EQ(startsAndStops(), (QStringList{"start", "stop"}));

    container.clock.advance(1ms);
    waitFor(ConnectionStatus::connected());
    EXPECT_EQ(container.read(activeServerProvider), second);
    EXPECT_FALSE(coreRuns("one.example"));
}

TEST_F(Connection, PicksDuringAReconnectAddOneMorePassIfStillConnected) {
    const auto passThePause = [&] {
        waitUntil([&] { return container.clock.pendingTimers() > 0; });
        container.clock.advance(500ms);
    };
    connectTo(first);
    core->script("stop", {.hold = true});
    select(second);
    core.waitUntilHolding();
    select(ServerEntity::automatic());
    select(second);
    EXPECT_TRUE(log.contains("Reconnect already in progress, will repeat with last config"));

    // Up before its start returns, so the one further pass runs.
    core->script("start", {.hold = true, .silent = true});
    core->release();
    passThePause();
    core.waitUntilHolding();
    core->postStatus(R"({"status":"Starting"})");
    core->postStatus(R"({"status":"Started"})");
    waitUntil([&] { return state().value().isConnected(); });
    core->script("stop", {.hold = true});
    core->release();

    // A pick during that pass, whose start never comes up: the next pass is dropped.
    core.waitUntilHolding();
    select(first);
    core->script("start", {.silent = true});
    core->release();
    passThePause();
    waitUntil([&] { return log.contains("Reconnect dropped: connection is no longer active"); });
    settleBackground();

    EXPECT_EQ(startsAndStops(), (QStringList{"start", "stop", "start", "stop", "start"}));
    EXPECT_TRUE(coreRuns("one.example"));
}

TEST_F(Connection, APickThatMeansTheRunningProfileChangesNothing) {
    connectTo(first);
    select({first.id, "Renamed", "", first.url});
    EXPECT_TRUE(log.contains("Reconnect skipped: core already runs this profile (srv:101:"));

    await(container.preferences->setString("active_core_profile_key", "auto:premium"));
    container.set(serverListCompleteProvider, false);
    select(ServerEntity::automatic());
    settleBackground();
    EXPECT_TRUE(log.contains("Reconnect skipped: server list is incomplete"));
    EXPECT_EQ(startsAndStops(), QStringList{"start"});
}

TEST_F(Connection, ChangedOptionsReconnectOnceEvenWhenChangedWhileConnecting) {
    const TestWindow window(container);
    const ConnectionWrapper wrapper(container);
    const auto& toasts = container.read(inAppNotificationControllerProvider)->messages();
    await(container.notifier(ConfigOptions::mtu).update(1400));
    EXPECT_TRUE(toasts.empty());

    core->script("start", {.hold = true});
    detach(connection().toggleConnection());
    core.waitUntilHolding();
    await(container.notifier(ConfigOptions::mtu).update(1300));
    core->release();
    waitUntil([&] { return core.callsOf("start").size() == 2; });
    waitFor(ConnectionStatus::connected());
    settleBackground();

    EXPECT_EQ(startsAndStops(), (QStringList{"start", "stop", "start"}));
    EXPECT_TRUE(core.callsOf("changeConfigOptions").back().arguments.at(0).contains(R"("mtu":1300)"));
    EXPECT_FALSE(container.read(configOptionNotifierProvider).value());
    ASSERT_EQ(toasts.size(), 1);
    EXPECT_EQ(toasts[0].text, "Reconnect to apply changes");
}

} // namespace
} // namespace zz::test
