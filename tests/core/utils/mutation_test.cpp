#include "core/utils/mutation.h"
#include "support/waiting.h"

#include <gtest/gtest.h>

namespace zz {
namespace {

using test::settle;

struct MutationTest : testing::Test {
    QStringList told;
    Mutation mutation = useMutation([this](const ErrorPtr& error) { told << errorText(error); });
};

TEST_F(MutationTest, TellsOfEachFailureOnceAfterPublishingIt) {
    const auto watch = mutation.changes().listen(
        [&](const AsyncMutation& state) { told << (state.is<AsyncMutation::Fail>() ? "fail" : state.toString()); });
    EXPECT_TRUE(mutation.state().is<AsyncMutation::Idle>());
    for (const auto& task : {failed(Error("first")), failed(Error("second")), completed()}) {
        mutation.setFuture(task);
        settle();
    }
    const QString running = "AsyncMutation.inProgress()";
    EXPECT_EQ(told,
              QStringList({running, "fail", "first", running, "fail", "second", running, "AsyncMutation.success()"}));
}

TEST_F(MutationTest, OnlyTheNewestTaskCounts) {
    const Completer<int> earlier;
    const Completer<int> newer;
    mutation.setFuture(earlier.task());
    mutation.setFuture(newer.task());
    earlier.fail(Error("ignored"));
    settle();
    EXPECT_TRUE(mutation.state().is<AsyncMutation::InProgress>());
    newer.complete(1);
    settle();
    EXPECT_TRUE(mutation.state().is<AsyncMutation::Success>());
    EXPECT_TRUE(told.isEmpty());
}

TEST_F(MutationTest, ANewCallbackHearsOfTheStandingFailureUnlessANewTaskFollows) {
    mutation.setFuture(failed(Error("broken")));
    settle();
    const auto again = [&](const ErrorPtr& error) { told << "again " + errorText(error); };
    mutation.setOnFailure(again);
    settle();
    mutation.setOnFailure(again);
    mutation.setFuture(completed());
    settle();
    EXPECT_EQ(told, QStringList({"broken", "again broken"}));
}

TEST_F(MutationTest, AWidgetThatGoesOnFailureIsNotCalledAgain) {
    std::unique_ptr<Mutation> doomed(new Mutation(useMutation([&](const ErrorPtr&) { told << "late"; })));
    const auto watch = doomed->changes().listen([&](const AsyncMutation& state) {
        if (state.error())
            doomed.reset();
    });
    doomed->setFuture(failed(Error("broken")));
    settle();
    EXPECT_FALSE(doomed);
    EXPECT_TRUE(told.isEmpty());
}

} // namespace
} // namespace zz
