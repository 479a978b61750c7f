#include "fixture.h"
#include "support/core/log_recorder.h"

namespace zz::test {
namespace {

using sandbox::CoreControl;
using testing::ElementsAre;

struct CommandClients : BridgeTest {
    /// The core can post only after that.
    void SetUp() override { ASSERT_TRUE(await(service->setup({}, false)())); }

    QStringList entriesAfterSetup() const { return core.entries().sliced(2); }
};

constexpr auto statsMessage = R"({"connections-in":1,"connections-out":2,"uplink":3,"downlink":4,)"
                              R"("uplink-total":5000000000,"downlink-total":6})";

TEST_F(CommandClients, ListenersShareOneClientFromTheFirstToTheLast) {
    const auto unheard = service->watchGroups();
    Heard first(service->watchStats());
    Heard second(service->watchStats());
    settle();
    core->postToClient(CoreControl::statsClient, statsMessage);
    settle();
    EXPECT_THAT(first.values, ElementsAre(SingboxStats{1, 2, 3, 4, 5'000'000'000, 6}));
    EXPECT_EQ(second.values, first.values);
    first.listening.cancel();
    settle();
    EXPECT_THAT(entriesAfterSetup(), ElementsAre("startCommandClient"));

    // What was posted to the old client must not reach the new one.
    core->postToClient(CoreControl::statsClient, statsMessage);
    second.listening.cancel();
    const Heard third(service->watchStats());
    settle();
    EXPECT_THAT(entriesAfterSetup(), ElementsAre("startCommandClient", "stopCommandClient", "startCommandClient"));
    EXPECT_TRUE(third.values.empty());
}

TEST_F(CommandClients, EachWatchOfTheActiveGroupsHasItsOwnPort) {
    const Heard first(service->watchActiveGroups());
    const Heard second(service->watchActiveGroups());
    settle();
    const auto calls = core.callsOf("startCommandClient");
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[1].arguments[0], "13");
    EXPECT_NE(calls[0].arguments[1], calls[1].arguments[1]);
}

TEST_F(CommandClients, ARefusedStartEndsTheStreamAndTheNextWatchStartsAnew) {
    core->script("startCommandClient", {.text = "busy"});
    Heard refused(service->watchGroups());
    settle();
    EXPECT_THAT(refused.errors, ElementsAre("error starting groups command client: busy"));
    EXPECT_TRUE(refused.done);

    core.use(SandboxCore::Library::missing);
    const Heard unloaded(service->watchGroups());
    settle();
    EXPECT_TRUE(unloaded.done && unloaded.errors.size() == 1);

    core.use(SandboxCore::Library::complete);
    const Heard groups(service->watchGroups());
    refused.listening.cancel();
    core.startWith(twoServers);
    EXPECT_TRUE(await(service->selectOutbound("pick", "b")()));
    const SingboxOutboundGroup expected{
        "pick", ProxyType::selector, "b", {{"a", ProxyType::vless}, {"b", ProxyType::trojan}}};
    ASSERT_FALSE(groups.values.empty());
    EXPECT_THAT(groups.values.back(), ElementsAre(expected));
}

TEST_F(CommandClients, AClientThatIsGoneWhenTheCoreRefusesItsStartIsLeftAlone) {
    // A long call ahead of it in the queue: the listener leaves, and the client goes, before its start's turn.
    core->script("urlTest", {.hold = true});
    const Task<CoreResult<>> ahead = service->urlTest("pick")();
    core.waitUntilHolding();
    core->script("startCommandClient", {.text = "busy"});
    service->watchActiveGroups().listen([](const auto&) {}).cancel();
    core->release();
    await(ahead);
    settleBackground();
    EXPECT_THAT(entriesAfterSetup(), ElementsAre("urlTest", "startCommandClient", "stopCommandClient"));
}

TEST_F(CommandClients, ABadMessageIsAnErrorEventAndTheStreamGoesOn) {
    const Heard stats(service->watchStats());
    const Heard groups(service->watchGroups());
    settle();
    const std::optional<std::string> badStats[] = {"error: one error: two", std::nullopt, "{", "[]", R"({"uplink":1})"};
    for (const auto& message : badStats)
        core->postToClient(CoreControl::statsClient, message);
    core->postToClient(CoreControl::statsClient, statsMessage);
    const char* badGroups[] = {"{}", "[1]", R"([{"tag":"g","selected":null}])",
                               R"([{"tag":"g","selected":"","items":{}}])",
                               R"([{"tag":"g","selected":"","items":[{"tag":"a"}]}])"};
    for (const char* message : badGroups)
        core->postToClient(CoreControl::groupsClient, message);
    core->postToClient(CoreControl::groupsClient, R"([{"tag":"g","type":"URLTest","selected":"a"},
        {"tag":"h","type":null,"selected":"a","items":[{"tag":"a","type":"new","url-test-delay":80}]}])");
    settle();

    EXPECT_THAT(stats.errors, ElementsAre(" one error: two", "invalid type", testing::_, testing::_, testing::_));
    EXPECT_EQ(stats.values.size(), 1u);
    EXPECT_EQ(groups.errors.size(), std::ssize(badGroups));
    EXPECT_THAT(
        groups.values,
        ElementsAre(ElementsAre(SingboxOutboundGroup{"g", ProxyType::urltest, "a"},
                                SingboxOutboundGroup{"h", ProxyType::unknown, "a", {{"a", ProxyType::unknown, 80}}})));
}

TEST_F(CommandClients, AListenerMayLeaveWhileItIsCalledAndAFailedStopIsOnlyLogged) {
    const LogRecorder log;
    core->script("stopCommandClient", {.text = "stuck"});
    core.startWith(twoServers);
    Subscription listening;
    listening = service->watchActiveGroups().listen([&](const auto&) { listening.cancel(); });
    settle();
    EXPECT_THAT(log.messages(LoggerLevel::error), ElementsAre("error stopping active groups client: stuck"));
    EXPECT_TRUE(await(service->stop()()));
}

} // namespace
} // namespace zz::test
