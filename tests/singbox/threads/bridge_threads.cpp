/// The bridge under load from every thread that it meets: the UI thread, the workers and the core's own.
///
/// Qt is not instrumented, so ThreadSanitizer cannot see the locks of its event loop. This program therefore has no
/// application object and runs the job queue by hand: every hand-over between threads is then in instrumented code,
/// and nothing is suppressed. The wake-up through Qt's event loop is the one step that it leaves out.

#include "async/background.h"
#include "core/settings/process_settings.h"
#include "singbox/service/singbox_service_provider.h"
#include "support/environment.h"
#include "support/singbox/sandbox_core.h"
#include "support/test_container.h"

#include <atomic>
#include <gtest/gtest.h>
#include <thread>

namespace zz::test {
namespace {

constexpr int rounds = 300;
constexpr auto statsMessage = R"({"connections-in":1,"connections-out":1,"uplink":1,"downlink":1,)"
                              R"("uplink-total":1,"downlink-total":1})";

template <class T> T pump(const Task<T>& task) {
    while (!task.isDone()) {
        if (!runPostedJobs())
            std::this_thread::yield();
    }
    return task.result();
}

TEST(BridgeThreads, CallsMessagesAndClientsFromAllSidesAtOnce) {
    const TemporaryHome home;
    TestContainer container;
    const SandboxCore core(container);
    const auto service = container.read(singboxServiceProvider);
    const QString config = homePath("config.json");
    writeFile(config, R"({"outbounds":[{"type":"vless","tag":"a"}]})");
    ASSERT_TRUE(pump(service->setup({homePath(), homePath(), homePath()}, false)()));

    int started = 0;
    int errors = 0;
    const auto countError = [&](const ErrorPtr&) { ++errors; };
    const Subscription status = service->watchStatus().listen(
        [&](const SingboxStatus& next) { started += next == SingboxStatus::started(); }, countError);

    for (int round = 0; round < rounds; ++round) {
        const std::jthread noise([&core] {
            core->postStatus("junk");
            for (int i = 0; i < 10; ++i)
                core->postToClient(sandbox::CoreControl::statsClient, statsMessage);
        });
        Subscription stats = service->watchStats().listen([](const SingboxStats&) {}, countError);
        const Subscription groups = service->watchGroups().listen([](const auto&) {}, countError);
        core->script("urlTest", {.null = true});
        const auto options = service->changeOptions({.region = QString::number(round)})();
        const auto start = service->start(config, true)();
        const auto fault = service->urlTest("select")();
        const auto stop = service->stop()();
        ASSERT_TRUE(pump(start));
        stats.cancel();
        ASSERT_TRUE(pump(stop));
        ASSERT_TRUE(options.result() && fault.error());
    }
    ASSERT_TRUE(pump(service->stop()()));

    EXPECT_EQ(started, rounds);
    EXPECT_EQ(errors, rounds);
}

/// Writes to one variable from a worker and from this thread, with nothing to order the two.
void race() {
    static volatile int shared = 0;
    static std::atomic<bool> written = false;
    const Task<> work = runInBackground([] {
        shared = 1;
        written.store(true, std::memory_order_relaxed);
    });
    while (!written.load(std::memory_order_relaxed))
        std::this_thread::yield();
    shared = shared + 1;
    pump(work);
}

} // namespace
} // namespace zz::test

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    zz::setProcessSettings(zz::loopbackSettings());
    if (argc > 1 && std::string_view(argv[1]) == "--race") {
        zz::test::race();
        return 0;
    }
    return RUN_ALL_TESTS();
}
