#include "async/background.h"
#include "connection_fixture.h"
#include "features/connection/view/connection_wrapper.h"
#include "sandbox/backend/wg_enroll.h"

#include <random>

namespace zz::test {
namespace {

constexpr int rounds = 50;
constexpr int steps = 100;

/// The real repository, with statuses that wait until the test lets them through.
class LaggingRepository final : public ConnectionRepository {
public:
    explicit LaggingRepository(std::shared_ptr<ConnectionRepository> real) : real_(std::move(real)) {
        listening_ = real_->watchConnectionStatus().listen([this](const ConnectionStatus& status) {
            backlog_.push_back(status);
            if (!lagging)
                deliver(backlog_.size());
        });
    }

    void deliver(std::size_t count) {
        for (; count > 0 && !backlog_.isEmpty(); --count)
            statuses_.add(backlog_.takeFirst());
    }

    Stream<ConnectionStatus> watchConnectionStatus() override { return statuses_.stream(); }
    LazyTask<ConnectionResult<>> connect(QString config, bool unlimited) override {
        return real_->connect(config, unlimited);
    }
    LazyTask<ConnectionResult<>> disconnect() override { return real_->disconnect(); }
    void close() override { real_->close(); }
    void reopen() override { real_->reopen(); }
    const std::optional<SingboxConfigOption>& appliedConfigOption() const override {
        return real_->appliedConfigOption();
    }

    bool lagging = false;

private:
    std::shared_ptr<ConnectionRepository> real_;
    StreamController<ConnectionStatus> statuses_{{.replayLatest = true}};
    QList<ConnectionStatus> backlog_;
    Subscription listening_;
};

class RandomRun : public ConnectionFixture, public testing::WithParamInterface<unsigned> {
protected:
    RandomRun() {
        container.overrideWithValue(connectionRepositoryProvider, repository);
        backend.setFunction("wg_enroll", [enrol = sandbox::wgEnrollFunction()](const auto& call) mutable {
            if (call.json()["nodeId"].toString() == u"refused")
                return sandbox::FunctionResult::json({{"error", "no"}}, 403);
            return enrol(call);
        });
        setCatalogue(AsyncValue<Servers>::data(catalogues[0]));
    }

    unsigned below(unsigned bound) { return chance() % bound; }

    void act() {
        const std::array entries{"changeConfigOptions", "start", "stop"};
        const std::array choices{first, second, wireGuard, refused, unknown, ServerEntity::automatic()};
        const unsigned roll = below(100);
        if (roll < 45) {
            presses.push_back(connection().toggleConnection());
        } else if (roll < 55) {
            detach(container.notifier(selectedServerNotifierProvider).select(choices[below(choices.size())]));
        } else if (roll < 58) {
            // The second offers no server that an automatic choice could use.
            const Servers& servers = catalogues[below(catalogues.size())];
            setCatalogue(below(3) == 0 ? AsyncValue<Servers>::loading().carrying(AsyncValue<Servers>::data(servers))
                                       : AsyncValue<Servers>::data(servers));
        } else if (roll < 63) {
            detach(container.notifier(ConfigOptions::mtu).update(1200 + int(below(3))));
        } else if (roll < 65) {
            detach(connection().disconnect());
        } else if (roll < 67) {
            core->script(entries[below(entries.size())], {.text = "scripted error"});
        } else if (roll < 69) {
            core->script(entries[below(entries.size())], {.hold = true});
        } else if (roll < 70) {
            if (core->isRunning())
                core->crash("StartService", "scripted crash");
        } else if (roll < 73) {
            repository->lagging = below(2);
        } else if (roll < 79) {
            repository->deliver(1 + below(4));
        } else if (roll < 85) {
            core->release();
        } else if (roll < 86) {
            presses.push_back(failedReset());
        } else {
            container.clock.advance(400ms);
        }
    }

    /// A reset of the settings that could not be stored: the connection is closed as for the process's end, and then
    /// opened again.
    Task<> failedReset() {
        co_await attempt(closeConnectionForExit(container));
        connection().reopen();
    }

    /// Lets every answer arrive and every pause pass.
    void drain() {
        repository->lagging = false;
        setCatalogue(AsyncValue<Servers>::data(container.read(serverListProvider).valueOr({})));
        do {
            core->release();
            waitForWorkers();
            repository->deliver(SIZE_MAX);
            container.clock.advance(1s);
        } while (hasBackgroundWork() || container.clock.pendingTimers() > 0);
    }

    /// The backend answers an enrolment in real time: the manual clock must not run past it meanwhile.
    void waitForWorkers() {
        waitUntil([this] {
            settle();
            return (!hasBackgroundWork() || core->isHolding()) && phase() != ConnectionPhase::enrollingNode;
        });
    }

    /// The document that the core runs has a server to send the traffic to.
    bool routesThroughAServer() const {
        const std::optional<Json> document = parseJson(QByteArray::fromStdString(core->startedConfig()));
        return document && std::ranges::any_of(member(*document, "outbounds"), [](const Json& outbound) {
                   return !asText(member(outbound, "server")).value_or("").isEmpty();
               });
    }

    const ServerEntity refused{"105", "Sweden", "", "wg://wg.example:1?publickey=p&enroll=refused", true};
    const std::array<Servers, 2> catalogues{Servers{first, second, wireGuard, refused, unknown},
                                            Servers{wireGuard, refused, unknown}};
    std::mt19937 chance{GetParam()};
    std::shared_ptr<LaggingRepository> repository =
        std::make_shared<LaggingRepository>(container.read(connectionRepositoryProvider));
    std::vector<Task<>> presses;
};

TEST_P(RandomRun, NeverStartsTwiceNeverSticksAndEndsWithTheTruth) {
    const ConnectionWrapper wrapper(container);
    int unprotected = 0;
    const auto listening = container.listen(connectionNotifierProvider, [&](const AsyncValue<ConnectionStatus>& state) {
        if (state.hasValue() && state.value().isConnected() && !routesThroughAServer())
            ++unprotected;
    });
    for (int round = 0; round < rounds; ++round) {
        for (int step = 0; step < steps; ++step) {
            act();
            if (below(3) != 0)
                waitForWorkers();
        }
        drain();
        ASSERT_EQ(phase(), ConnectionPhase::idle) << "round " << round;
        waitUntil([&] { return state().hasValue() && state().value().isConnected() == core->isRunning(); });
        drain();
    }

    for (const Task<>& press : presses) {
        ASSERT_TRUE(press.isDone());
        EXPECT_EQ(press.error(), nullptr) << errorText(press.error()).toStdString();
    }
    EXPECT_EQ(unprotected, 0);
    const std::vector<sandbox::CoreCall> starts = core.callsOf("start");
    EXPECT_FALSE(std::ranges::any_of(starts, [](const auto& call) { return call.result == "already started"; }))
        << "two starts without a stop";
    EXPECT_GT(std::ranges::count(starts, std::optional<std::string>(""), &sandbox::CoreCall::result), rounds);
    EXPECT_TRUE(log.contains("No usable server is left in the configuration"));
}

INSTANTIATE_TEST_SUITE_P(Seeds, RandomRun, testing::Values(1u, 2u, 3u, 4u));

} // namespace
} // namespace zz::test
