#include "core/utils/exception_handler.h"
#include "support/waiting.h"

#include <gtest/gtest.h>

namespace zz {
namespace {

using Outcome = std::expected<int, QString>;

QString mapped(const ErrorPtr& error) {
    if (errorText(error) == u"unmappable")
        throw Error("from the mapper");
    return "mapped " + errorText(error);
}

TEST(ExceptionHandler, MapsOnlyWhatIsThrownAndOnlyWhenRun) {
    int runs = 0;
    const auto lazy = exceptionHandler([&] { return completed(Outcome(++runs)); }, mapped);
    EXPECT_EQ(runs, 0);
    EXPECT_EQ(test::await(lazy()), 1);
    EXPECT_EQ(test::await(lazy()), 2);

    const auto guarded = [](LazyTask<Outcome> task) { return test::await(handleExceptions(task, mapped)()); };
    EXPECT_EQ(guarded([] { return completed(Outcome(std::unexpect, "own")); }).error(), "own");
    EXPECT_EQ(guarded([]() -> Task<Outcome> { throw Error("at once"); }).error(), "mapped at once");
    EXPECT_EQ(guarded([] { return failed<Outcome>(Error("later")); }).error(), "mapped later");
    EXPECT_THROW(guarded([] { return failed<Outcome>(Error("unmappable")); }), Error);
}

TEST(ExceptionHandler, AStreamGoesOnAfterAnError) {
    const StreamController<int> source;
    QStringList seen;
    const auto listening =
        handleExceptions(source.stream(), mapped)
            .listen([&](const Outcome& item) { seen << (item ? QString::number(*item) : item.error()); },
                    [&](const ErrorPtr& error) { seen << "error " + errorText(error); }, [&] { seen << "done"; });
    source.add(1);
    source.addError(std::make_exception_ptr(Error("broken")));
    source.addError(std::make_exception_ptr(Error("unmappable")));
    source.add(2);
    source.close();
    EXPECT_EQ(seen, QStringList({"1", "mapped broken", "error from the mapper", "2", "done"}));
}

} // namespace
} // namespace zz
