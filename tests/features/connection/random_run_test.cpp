#include "async/background.h"
#include "connection_fixture.h"
#include "features/connection/view/connection_wrapper.h"

#include <random>

namespace zz::test {
namespace {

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
    RandomRun() { container.overrideWithValue(connectionRepositoryProvider, repository); }

    unsigned below(unsigned bound) { return chance() % bound; }

    void act() {
        const std::array entries{"changeConfigOptions", "start", "stop"};
        const std::array choices{first, second, unknown, ServerEntity::automatic()};
        const unsigned roll = below(100);
        if (roll < 30) {
            detach(connection().toggleConnection());
        } else if (roll < 44) {
            detach(container.notifier(selectedServerNotifierProvider).select(choices[below(choices.size())]));
        } else if (roll < 54) {
            detach(container.notifier(ConfigOptions::mtu).update(1200 + int(below(3))));
        } else if (roll < 58) {
            detach(connection().disconnect());
        } else if (roll < 60) {
            core->script(entries[below(entries.size())], {.text = "scripted error"});
        } else if (roll < 63) {
            core->script(entries[below(entries.size())], {.hold = true});
        } else if (roll < 65) {
            if (core->isRunning())
                core->crash("StartService", "scripted crash");
        } else if (roll < 69) {
            repository->lagging = below(2);
        } else if (roll < 77) {
            repository->deliver(1 + below(4));
        } else if (roll < 85) {
            core->release();
        } else {
            container.clock.advance(400ms);
        }
    }

    /// Lets every answer arrive and every pause pass.
    void drain() {
        repository->lagging = false;
        do {
            core->release();
            waitForWorkers();
            repository->deliver(SIZE_MAX);
            container.clock.advance(1s);
        } while (hasBackgroundWork() || container.clock.pendingTimers() > 0);
    }

    void waitForWorkers() {
        waitUntil([this] {
            settle();
            return !hasBackgroundWork() || core->isHolding();
        });
    }

    std::mt19937 chance{GetParam()};
    std::shared_ptr<LaggingRepository> repository =
        std::make_shared<LaggingRepository>(container.read(connectionRepositoryProvider));
};

TEST_P(RandomRun, NeverStartsTwiceNeverSticksAndEndsWithTheTruth) {
    const ConnectionWrapper wrapper(container);
    for (int round = 0; round < 25; ++round) {
        for (int step = 0; step < 60; ++step) {
            act();
            if (below(3) != 0)
                waitForWorkers();
        }
        drain();
        ASSERT_EQ(phase(), ConnectionPhase::idle) << "round " << round;
        waitUntil([&] { return state().value().isConnected() == core->isRunning(); });
        drain();
    }

    bool started = false;
    int starts = 0;
    for (const sandbox::CoreCall& call : core->calls()) {
        if (call.entry == "start") {
            ASSERT_FALSE(started) << "two starts without a stop";
            started = call.result == "";
            starts += started;
        } else if (call.entry == "stop") {
            started = false;
        }
    }
    EXPECT_GT(starts, 25);
}

INSTANTIATE_TEST_SUITE_P(Seeds, RandomRun, testing::Values(1u, 2u, 3u, 4u));

} // namespace
} // namespace zz::test
