#include "core/state/container.h"
#include "core/state/notifier.h"
#include "support/waiting.h"

#include <deque>

namespace zz::test {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;

class State : public testing::Test {
protected:
    QStringList events;
    std::vector<Completer<int>> builds;

    const StateProvider<int> input{"input", 1};
    /// Each build waits until the test completes its entry of `builds`.
    const AsyncProvider<int> slow{"slow", [this](Ref ref) {
                                      ref.watch(input);
                                      return builds.emplace_back().task();
                                  }};
    Container container;
    QObject owner;
};

TEST_F(State, ADiamondRebuildsOnceAndNoListenerSeesAMix) {
    const Provider<int> left("left", [&](Ref ref) { return ref.watch(input) * 10; });
    const Provider<int> right("right", [&](Ref ref) { return ref.watch(input) * 100; });
    const Provider<int> sum("sum", [&](Ref ref) {
        events << "build";
        return ref.watch(left) + ref.watch(right);
    });
    container.listen(&owner, left, [&](int) { events << "right is " + QString::number(container.read(right)); });
    container.listen(&owner, sum, [&](int was, int now) { events << QString("%1 to %2").arg(was).arg(now); });
    container.set(input, 2);
    container.set(input, 2);
    EXPECT_THAT(events, ElementsAre("build", "build", "right is 200", "110 to 220"));
}

TEST_F(State, AnUnchangedValueOrSelectionStopsTheRebuilds) {
    const Provider<bool> positive("positive", [&](Ref ref) { return ref.watch(input) > 0; });
    container.effect(&owner, [&](const Ref& ref) { events << (ref.watch(positive) ? "positive" : "negative"); });
    container.effect(
        &owner, [&](const Ref& ref) { events << (ref.watch(input, [](int n) { return n % 2; }) ? "odd" : "even"); });
    container.set(input, 3);
    container.set(input, 10);
    container.set(input, 0);
    EXPECT_THAT(events, ElementsAre("positive", "odd", "even", "negative"));
}

TEST_F(State, AnOvertakenBuildNeverPublishes) {
    const Task<int> awaited = container.future(slow);
    container.listen(&owner, slow, [&](const AsyncValue<int>& state) { events << QString::number(state.valueOr(0)); });
    container.set(input, 2);
    builds.at(0).complete(1);
    settle();
    EXPECT_TRUE(container.read(slow).isLoading());
    builds.at(1).complete(2);
    EXPECT_EQ(await(awaited), 2);
    EXPECT_THAT(events, ElementsAre("2"));
}

TEST_F(State, WithoutListenersAStaleBuildIsDroppedAndTheNextWaitsForARead) {
    container.read(slow);
    container.invalidate(slow);
    builds.at(0).complete(1);
    settle();
    EXPECT_EQ(builds.size(), 1u);
    EXPECT_FALSE(container.read(slow).hasValue());
    EXPECT_EQ(builds.size(), 2u);
}

TEST_F(State, LoadingCarriesTheValueAndTellsItsCause) {
    const auto finish = [&](int value) {
        const Task<int> next = container.future(slow);
        builds.back().complete(value);
        await(next);
    };
    finish(7);
    container.invalidate(slow);
    EXPECT_TRUE(container.read(slow).isRefreshing());
    finish(8);
    container.set(input, 2);
    EXPECT_EQ(container.read(slow), AsyncValue<int>::loading().carrying(AsyncValue<int>::data(8)));

    builds.back().fail(Error("boom"));
    EXPECT_THROW(await(container.future(slow)), Error);
    EXPECT_EQ(container.read(slow).value(), 8);
    container.reset(slow);
    EXPECT_EQ(container.read(slow), AsyncValue<int>::loading());
}

TEST_F(State, WatchingAFutureRebuildsForANewLoadButNotForItsEnd) {
    const AsyncProvider<int> follower("follower", [&](Ref ref) {
        events << "build";
        return ref.watchFuture(slow);
    });
    for (const int value : {1, 2}) {
        container.invalidate(slow);
        const Task<int> result = container.future(follower);
        builds.back().complete(value);
        EXPECT_EQ(await(result), value);
    }
    EXPECT_THAT(events, ElementsAre("build", "build"));
}

TEST_F(State, AListenerMayUnsubscribeInvalidateSetOrDestroyItsWidget) {
    int countedBuilds = 0;
    const Provider<int> counted("counted", [&](Ref) { return ++countedBuilds; });
    container.listen(&owner, counted, [&](int n) { events << "counted " + QString::number(n); });
    auto widget = std::make_unique<QObject>();
    Subscription once;
    once = container.listen(input, [&](int n) {
        events << "once " + QString::number(n);
        once.cancel();
        container.invalidate(counted);
        container.set(input, 3);
    });
    container.listen(widget.get(), input, [&](int) { events << "widget", widget.reset(); });
    container.listen(widget.get(), input, [&](int) { events << "after its end"; });
    container.listen(&owner, input, [&](int n) { events << QString::number(n); });
    container.set(input, 2);
    settle();
    EXPECT_THAT(events, ElementsAre("once 2", "widget", "2", "3", "counted 2"));
}

TEST_F(State, ACycleIsAClearError) {
    const Provider<int>* back = nullptr;
    const Provider<int> first("first", [&](Ref ref) { return ref.watch(*back); });
    const Provider<int> second("second", [&](Ref ref) { return ref.watch(first); });
    back = &second;
    EXPECT_THAT([&] { container.read(first); }, testing::ThrowsMessage<Error>(HasSubstr("first -> second -> first")));

    const AsyncProvider<int> late("late", [](Ref) { return completed(0); });
    container.overrideWith(late, AsyncProvider<int>("late", [&](Ref ref) {
                               return [](Ref ref, const AsyncProvider<int>* self) -> Task<int> {
                                   co_await completed();
                                   co_return co_await ref.watchFuture(*self);
                               }(ref, &late);
                           }));
    EXPECT_THAT([&] { await(container.future(late)); }, testing::ThrowsMessage<Error>(HasSubstr("late -> late")));
}

TEST_F(State, StackedDiamondsAreCheckedForCyclesWithoutWalkingEachPath) {
    // The top of 64 layers has 2^64 paths down to the input.
    constexpr int layers = 64;
    std::deque<Provider<int>> sides;
    for (int layer = 0; layer < layers; ++layer) {
        for (int side = 0; side < 2; ++side) {
            sides.emplace_back("side", [this, &sides, layer](Ref ref) {
                if (layer == 0)
                    return ref.watch(input);
                return std::max(ref.watch(sides[2 * layer - 2]), ref.watch(sides[2 * layer - 1])) + 1;
            });
        }
    }
    EXPECT_EQ(container.read(sides.back()), layers);
    container.set(input, 2);
    EXPECT_EQ(container.read(sides.back()), layers + 1);
}

class Greeting : public Notifier<QString> {
public:
    explicit Greeting(QStringList* events) : events_(events) {}
    ~Greeting() override { *events_ << "greeting gone"; }
    QString build(Ref) override { return "hello"; }

private:
    QStringList* events_;
};

class Answer : public Notifier<QString> {
public:
    QString build(Ref) override { return "answer"; }
};

TEST_F(State, AnOverrideRebuildsAProviderThatIsBuiltAndListenedTo) {
    const Provider<int> doubled("doubled", [&](Ref ref) { return ref.watch(input) * 2; });
    container.listen(&owner, doubled, [&](int n) { events << QString::number(n); });
    container.overrideWithValue(input, 5);
    container.overrideWith(doubled, Provider<int>("tripled", [&](Ref ref) { return ref.watch(input) * 3; }));
    container.set(input, 6);

    // The replacement is another class: the old object must not serve it.
    const NotifierProvider<Greeting> greeting("greeting", [&](Scope) { return std::make_shared<Greeting>(&events); });
    container.listen(&owner, greeting, [&](const QString& text) { events << text; });
    container.overrideWith(greeting, NotifierProvider<Answer>("answer"));
    EXPECT_THAT(events, ElementsAre("10", "15", "18", "greeting gone", "answer"));
}

TEST_F(State, OnlyTheHandleOfTheCurrentBuildInvalidatesIt) {
    std::vector<Ref> refs;
    const Provider<int> counted("counted", [&](Ref ref) {
        refs.push_back(ref);
        return int(refs.size());
    });
    container.listen(&owner, counted, [&](int n) { events << QString::number(n); });
    refs.back().invalidateSelf();
    settle();
    refs.front().invalidateSelf();
    settle();
    EXPECT_THAT(events, ElementsAre("2"));
}

TEST_F(State, AFailedBuildIsTriedAgainAndItsRecoveryReachesWatchers) {
    bool ready = false;
    const Provider<int> fragile("fragile", [&](Ref) { return ready ? 5 : throw Error("not yet"); });
    const Provider<int> user("user", [&](Ref ref) { return ref.watch(fragile) + 1; });
    EXPECT_THROW(container.read(user), Error);
    ready = true;
    EXPECT_EQ(container.read(user), 6);
}

TEST_F(State, AutoDisposeEndsAChainOnceNobodyListensOrHoldsIt) {
    Subscription hold;
    const Provider<int> inner(
        "inner",
        [&](Ref ref) {
            hold = ref.keepAlive();
            ref.onDispose([&] { events << "inner disposed"; });
            return 1;
        },
        Lifetime::autoDispose);
    const Provider<int> outer(
        "outer",
        [&](Ref ref) {
            ref.onDispose([&] { events << "outer disposed"; });
            return ref.watch(inner);
        },
        Lifetime::autoDispose);

    auto widget = std::make_unique<QObject>();
    container.effect(widget.get(), [&](const Ref& ref) { ref.watch(outer); });
    settle();
    EXPECT_TRUE(events.isEmpty());
    widget.reset();
    settle();
    EXPECT_THAT(events, ElementsAre("outer disposed"));
    hold.cancel();
    settle();
    EXPECT_THAT(events, ElementsAre("outer disposed", "inner disposed"));
    EXPECT_FALSE(container.exists(inner));
}

class Session : public AsyncNotifier<QString> {
public:
    Task<QString> build(Ref) override { return restored.task(); }
    void signIn(const QString& name) {
        supersedeBuild();
        setValue(name);
    }
    void fail() { setError(std::make_exception_ptr(Error("boom"))); }

    Completer<QString> restored;
};

TEST_F(State, ANotifierOutranksItsLateBuildAndPublishesEachError) {
    const NotifierProvider<Session> session("session");
    container.listen(&owner, session,
                     [&](const AsyncValue<QString>& state) { events << state.value() + errorText(state.error()); });
    Session& notifier = container.notifier(session);
    notifier.signIn("new");
    notifier.restored.complete("old");
    settle();
    notifier.fail();
    notifier.fail();
    EXPECT_THAT(events, ElementsAre("new", "newboom", "newboom"));
}

TEST_F(State, AStreamIsFollowedUntilTheContainerEnds) {
    const StreamController<int> source({.replayLatest = true});
    source.add(1);
    const StreamProvider<int> latest("latest", [&](Ref) { return source.stream(); });
    std::optional<Container> own(std::in_place);
    const Scope scope = *own;
    EXPECT_EQ(scope.read(latest).value(), 1);
    source.add(2);
    EXPECT_EQ(scope.read(latest).value(), 2);

    const Task<int> pending = scope.future(slow);
    own.reset();
    EXPECT_FALSE(source.hasListener());
    EXPECT_THROW(await(pending), Cancelled);
    EXPECT_THROW(scope.read(latest), Cancelled);
}

} // namespace
} // namespace zz::test
