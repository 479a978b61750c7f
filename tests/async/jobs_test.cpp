#include "async/jobs.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include <gmock/gmock.h>

namespace zz::test {
namespace {

using namespace std::chrono_literals;
using testing::ElementsAre;

/// Only a failing test waits this long.
constexpr auto patience = 2s;

// As at the session's end, whose loop waits for work that is itself posted jobs, inside a job whose call has let the
// system's message in.
TEST(Jobs, ALoopNestedInAJobRunsTheLaterJobsInOrderAndEachOnce) {
    QStringList ran;
    QEventLoop outer;
    QEventLoop nested;
    QTimer::singleShot(patience, &outer, &QEventLoop::quit);
    post([&] {
        ran << "outer";
        QTimer::singleShot(patience, &nested, &QEventLoop::quit);
        post([&] {
            ran << "posted inside";
            post([&] {
                ran << "posted by a later job";
                nested.quit();
            });
        });
        nested.exec();
        ran << "outer again";
    });
    post([&] { ran << "posted after"; });
    post([&] {
        ran << "last";
        outer.quit();
    });
    outer.exec();
    EXPECT_THAT(ran,
                ElementsAre("outer", "posted after", "last", "posted inside", "posted by a later job", "outer again"));
}

} // namespace
} // namespace zz::test
