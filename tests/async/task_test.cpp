#include "async/background.h"
#include "async/combine.h"
#include "async/timing.h"
#include "support/manual_clock.h"
#include "support/waiting.h"

#include <thread>

namespace zz::test {
namespace {

using testing::ElementsAre;

Task<> append(Task<int> input, std::vector<int>* seen, int offset) {
    seen->push_back(co_await input + offset);
}

TEST(Task, WaitersResumeInOrderAndNeverInsideTheCompletion) {
    const Completer<int> completer;
    std::vector<int> seen;
    detach(append(completer.task(), &seen, 1));
    detach(append(completer.task(), &seen, 2));
    completer.complete(10);
    completer.complete(20);
    detach(append(completer.task(), &seen, 3));
    EXPECT_TRUE(seen.empty());
    settle();
    EXPECT_THAT(seen, ElementsAre(11, 12, 13));
}

TEST(Task, AnAbandonedCompleterCancelsItsWaiters) {
    std::vector<int> seen;
    const Task<> waiter = append(Completer<int>().task(), &seen, 0);
    EXPECT_THROW(await(waiter), Cancelled);
}

template <class Base> struct Owner : Base {
    Task<> run(Task<> input, std::shared_ptr<int> calls) {
        const OnExit done(this, [this] { ++field; });
        co_await input;
        *calls += ++field;
    }
    int field = 0;
};

template <class Base> void expectEndsWithItsOwner() {
    const Completer<> input;
    const auto calls = std::make_shared<int>(0);
    auto owner = std::make_unique<Owner<Base>>();
    await(owner->run(completed(), calls));
    EXPECT_EQ(owner->field, 2);

    const Task<> task = owner->run(input.task(), calls);
    owner.reset();
    input.complete();
    EXPECT_THROW(await(task), Cancelled);
    EXPECT_EQ(*calls, 1);
    EXPECT_EQ(calls.use_count(), 1) << "the coroutine's frame is freed";
}

TEST(Task, AMemberCoroutineEndsWithItsOwner) {
    expectEndsWithItsOwner<QObject>();
    expectEndsWithItsOwner<Guarded>();
}

TEST(Task, DetachReportsErrorsButNotCancellation) {
    QStringList reports;
    setUnhandledErrorHandler([&](const QString& what, const ErrorPtr& error) { reports << what + errorText(error); });
    detach(failed(Error("boom")), "save: ");
    detach(failed(Cancelled()));
    settle();
    EXPECT_THAT(reports, ElementsAre("save: boom"));
}

TEST(Task, AllOfWaitsForEveryTaskAndFirstOfForOne) {
    const Completer<int> slow;
    const Task<std::vector<int>> all = allOf<int>({slow.task(), completed(2)});
    const Task<std::vector<int>> broken = allOf<int>({failed<int>(Error("boom")), slow.task()});
    EXPECT_EQ(await(firstOf<int>({slow.task(), completed(2)})), 2);
    EXPECT_FALSE(all.isDone() || broken.isDone());
    slow.complete(1);
    EXPECT_THAT(await(all), ElementsAre(1, 2));
    EXPECT_EQ(errorText(await(attempt(broken)).error()), "boom");
}

TEST(Timing, ATimeOutDropsTheLateResultAndAnEarlyResultStopsTheTimer) {
    ManualClock clock;
    const Completer<int> late;
    const Task<int> limited = timeout(clock, 5s, late.task());
    clock.advance(5s - 1us);
    EXPECT_FALSE(limited.isDone());
    clock.advance(1us);
    late.complete(1);
    EXPECT_THROW(await(limited), TimeoutException);

    EXPECT_EQ(await(timeout(clock, 5s, completed(2))), 2);
    EXPECT_EQ(clock.pendingTimers(), 0u);
}

TEST(Timing, ADelayEndsOnTimeOrWhenCancelled) {
    ManualClock clock;
    const CancelToken cancel;
    const Task<> plain = delay(clock, 1s);
    const Task<> cancelled = delay(clock, 1s, cancel);
    cancel.cancel();
    EXPECT_THROW(await(cancelled), Cancelled);
    EXPECT_THROW(await(delay(clock, 1s, cancel)), Cancelled);
    EXPECT_FALSE(plain.isDone());
    clock.advance(1s);
    await(plain);
}

TEST(Timing, ARealTimerCanBeStoppedFromItsOwnCallback) {
    int ticks = 0;
    Timer timer;
    timer = systemClock().every(0ms, [&] {
        if (++ticks == 3)
            timer.cancel();
    });
    waitUntil([&] { return !timer.isActive(); });
    await(delay(systemClock(), 0ms));
    EXPECT_EQ(ticks, 3);
}

/// The threads on which the work ran and on which its awaiter went on.
Task<std::pair<std::thread::id, std::thread::id>> threadsOfBackgroundWork() {
    const std::thread::id worker = co_await runInBackground([] { return std::this_thread::get_id(); });
    co_return std::pair(worker, std::this_thread::get_id());
}

TEST(Background, RunsOffTheUiThreadResumesOnItAndABlockedWorkerHoldsUpNoOther) {
    std::atomic<bool> release = false;
    const Task<> blocked = runInBackground([&] { release.wait(false); });
    const auto [worker, resumed] = await(threadsOfBackgroundWork());
    EXPECT_NE(worker, std::this_thread::get_id());
    EXPECT_EQ(resumed, std::this_thread::get_id());
    EXPECT_THROW(await(runInBackground([] { throw Error("boom"); })), Error);
    release = true;
    release.notify_one();
    await(blocked);
}

TEST(Stream, ReplaysMapsAndStopsItsSourceWithTheLastListener) {
    QStringList events;
    const StreamController<int> source(
        {.replayLatest = true, .onListen = [&] { events << "start"; }, .onCancel = [&] { events << "stop"; }});
    source.add(1);
    Subscription second;
    Subscription first = source.stream()
                             .map([](int n) { return n > 0 ? QString::number(n) : throw Error("negative"); })
                             .listen([&](const QString& text) { events << text, second.cancel(); },
                                     [&](const ErrorPtr& error) { events << errorText(error); });
    second = source.stream().listen([&](int n) { events << "second " + QString::number(n); });
    source.add(2);
    source.add(-1);
    first.cancel();
    source.add(3);
    EXPECT_THAT(events, ElementsAre("1", "start", "second 1", "2", "negative", "stop"));
}

} // namespace
} // namespace zz::test
