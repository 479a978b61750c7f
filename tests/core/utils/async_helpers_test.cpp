#include "async/callback_debouncer.h"
#include "async/coalescing_runner.h"
#include "async/serial_queue.h"
#include "async/throttler.h"
#include "support/manual_clock.h"
#include "support/waiting.h"

#include <gtest/gtest.h>

namespace zz {
namespace {

using test::settle;

TEST(SerialQueue, StartsEachTaskOnlyAfterTheCallerOfTheLastHasItsResult) {
    SerialQueue queue;
    QString events;
    const Completer<int> slow;
    const auto first = queue.add([&] { return events += "1", slow.task(); });
    const auto second = queue.add([&] { return events += "2", completed(2); });
    first.whenDone([&](const Task<int>&) { events += "r"; });
    EXPECT_EQ(events, "");

    settle();
    EXPECT_EQ(events, "1");
    slow.complete(1);
    settle();
    EXPECT_EQ(events, "1r2");
    EXPECT_EQ(first.result() + second.result(), 3);
}

TEST(SerialQueue, GoesOnAfterFailuresAndRunsWhatATaskAdds) {
    QString events;
    SerialQueue queue;
    const auto thrown = queue.add([]() -> Task<> { throw Error("at once"); });
    const auto failing = queue.add([] { return failed(Error("later")); });
    detach(queue.add([&] {
        detach(queue.add([&] { return events += "inner", completed(); }));
        return events += "outer ", completed();
    }));
    settle();
    EXPECT_EQ(errorText(thrown.error()), "at once");
    EXPECT_EQ(errorText(failing.error()), "later");
    EXPECT_EQ(events, "outer inner");
}

struct CoalescingRunnerTest : testing::Test {
    Task<> run() {
        return runner.run([this] { return passes.emplace_back().task(); }, [this] { return ++asked, wanted; });
    }
    void finishPass() {
        passes.back().complete();
        settle();
    }

    std::vector<Completer<>> passes;
    int asked = 0;
    bool wanted = true;
    CoalescingRunner runner;
};

TEST_F(CoalescingRunnerTest, FoldsRequestsIntoOneFurtherPassOfTheFirstTask) {
    const auto loop = run();
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(runner.run([] { return failed(Error("not used")); }, [] { return false; }).isDone());
    finishPass();
    EXPECT_FALSE(loop.isDone());
    finishPass();
    EXPECT_TRUE(loop.isDone() && !loop.error());
    EXPECT_EQ(passes.size(), 2U);
    EXPECT_EQ(asked, 1);
    EXPECT_FALSE(runner.isRunning());
}

TEST_F(CoalescingRunnerTest, IsIdleAfterARefusedRerunOrAFailure) {
    wanted = false;
    detach(run());
    detach(run());
    finishPass();
    EXPECT_FALSE(runner.isRunning());

    wanted = true;
    const auto loop = run();
    detach(run());
    passes.back().fail(Error("broken"));
    settle();
    EXPECT_EQ(errorText(loop.error()), "broken");

    detach(run());
    finishPass();
    EXPECT_EQ(passes.size(), 3U);
    EXPECT_FALSE(runner.isRunning());
}

TEST(Throttler, AcceptsOnlyAfterMoreThanTheInterval) {
    test::ManualClock clock;
    Throttler throttler(clock, 2s);
    const auto accepts = [&] {
        bool ran = false;
        throttler.call([&] { ran = true; });
        return ran;
    };
    EXPECT_THROW(throttler.call([] { throw Error("does not count"); }), Error);
    EXPECT_TRUE(accepts());
    clock.advance(2s);
    EXPECT_FALSE(accepts());
    clock.advance(1us);
    EXPECT_TRUE(accepts());
    clock.setWallTime(clock.wallTime() - 1h);
    clock.advance(1min);
    EXPECT_FALSE(accepts());
}

TEST(CallbackDebouncer, RunsOnlyTheLastOfABurst) {
    test::ManualClock clock;
    CallbackDebouncer debouncer(clock, 200ms);
    QString ran;
    debouncer.call([&] { ran += "a"; });
    clock.advance(100ms);
    debouncer.call([&] { ran += "b"; });
    clock.advance(150ms);
    debouncer.call([&] { ran += "c"; });
    clock.advance(199ms);
    EXPECT_EQ(ran, "");
    clock.advance(1ms);
    EXPECT_EQ(ran, "c");
}

} // namespace
} // namespace zz
