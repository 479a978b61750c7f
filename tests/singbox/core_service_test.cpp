#include "fixture.h"
#include "platform/process.h"
#include "platform/shared_library.h"
#include "support/core/log_recorder.h"

#include <QDir>
#include <QTimer>

namespace zz::test {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using CoreService = BridgeTest;

template <class T> std::string faultOf(const CoreTask<T>& task) {
    const auto outcome = await(attempt(task()));
    return outcome ? "no fault" : errorText(outcome.error()).toStdString();
}

TEST_F(CoreService, ArgumentsReachTheCoreAsUtf8AndOffTheUiThread) {
    const LogRecorder log;
    const QString path = homePath("Пользователь 名/config.json");
    writeFile(path, twoServers);
    const SingboxConfigOption options{.region = "ru"};

    EXPECT_TRUE(await(service->setup({.baseDir = "база", .tempDir = "temp", .workingDir = homePath()}, false)()));
    EXPECT_TRUE(await(service->changeOptions(options)()));
    EXPECT_TRUE(await(service->start(path, true)()));
    EXPECT_TRUE(await(service->selectOutbound("pick", "b")()));
    EXPECT_TRUE(await(service->urlTest("pick")()));

    const auto calls = core->calls();
    ASSERT_THAT(core.entries(),
                ElementsAre("setupOnce", "setup", "changeConfigOptions", "start", "selectOutbound", "urlTest"));
    EXPECT_THAT(calls[1].arguments, ElementsAre("база", homePath().toStdString(), "temp", testing::_, "0"));
    EXPECT_THAT(calls[2].arguments, ElementsAre(options.toJson().dump()));
    EXPECT_THAT(calls[3].arguments, ElementsAre(path.toStdString(), "1"));
    EXPECT_THAT(calls[4].arguments, ElementsAre("pick", "b"));
    for (const auto& call : calls)
        EXPECT_NE(call.thread, std::this_thread::get_id()) << call.entry;
    EXPECT_TRUE(log.contains("starting, memory limit: [false]"));
    EXPECT_TRUE(readFile(homePath("box.log")).contains("core started"));
}

TEST_F(CoreService, CallsWaitTheirTurnWhileTheEventLoopRuns) {
    const CoreTask<> stop = service->stop();
    settle();
    EXPECT_TRUE(core.entries().isEmpty());

    core->script("changeConfigOptions", {.text = "refused", .hold = true});
    const auto first = service->changeOptions({})();
    const auto second = stop();
    const Heard stats(service->watchStats());
    const auto last = stop();
    core.waitUntilHolding();
    bool eventLoopRan = false;
    QTimer::singleShot(0, [&] { eventLoopRan = true; });
    waitUntil([&] { return eventLoopRan; });
    EXPECT_THAT(core.entries(), ElementsAre("changeConfigOptions"));

    core->release();
    EXPECT_TRUE(await(last));
    EXPECT_EQ(first.result(), std::unexpected("refused"));
    EXPECT_THAT(core.entries(), ElementsAre("changeConfigOptions", "stop", "startCommandClient", "stop"));
}

TEST_F(CoreService, AFaultOfTheBridgeIsThrownAndFreesTheQueue) {
    const CoreTask<> setup = service->setup({}, false);
    core.use(SandboxCore::Library::missing);
    EXPECT_THAT(faultOf(setup), HasSubstr("cannot load the library"));
    core.use(SandboxCore::Library::withoutSetupExport);
    EXPECT_THAT(faultOf(setup), HasSubstr("no export 'setup'"));
    core.use(SandboxCore::Library::complete);
    core->script("setup", {.null = true});
    EXPECT_THAT(faultOf(setup), HasSubstr("null result"));
    core->script("setup", {.text = "\xff"});
    EXPECT_THAT(faultOf(setup), HasSubstr("not UTF-8"));
    EXPECT_TRUE(await(setup()));
}

TEST_F(CoreService, OnlyALeadingErrorMarkFailsTheGeneration) {
    const std::pair<const char*, CoreResult<QString>> cases[] = {
        {"error: an error", std::unexpected(": an error")},
        {R"({"level":"error"})", R"({"level":"error"})"},
        {"", ""},
    };
    for (const auto& [result, expected] : cases) {
        core->script("generateConfig", {.text = result});
        EXPECT_EQ(await(service->generateFullConfigByPath("any")()), expected) << result;
    }
}

TEST_F(CoreService, TheStandInRefusesWhatTheRealCoreWould) {
    writeFile(homePath("bad.json"), "{");
    writeFile(homePath("nothing.json"), R"({"outbounds":[{"type":"block","tag":"block"}]})");
    const CoreTask<> start = service->start(homePath("nothing.json"), false);
    EXPECT_EQ(await(start()), std::unexpected("not set up"));
    ASSERT_TRUE(await(service->setup({}, false)()));
    EXPECT_EQ(await(service->start(homePath("bad.json"), false)()), std::unexpected("invalid configuration"));
    EXPECT_TRUE(await(start()));
    EXPECT_EQ(await(start()), std::unexpected("already started"));
}

TEST_F(CoreService, StatusIsKeptForTheFirstListenerAndReplayedToLaterOnes) {
    core.startWith(twoServers);
    const Heard first(service->watchStatus());
    EXPECT_THAT(first.values, ElementsAre(SingboxStatus::starting(), SingboxStatus::started()));
    EXPECT_THAT(Heard(service->watchStatus()).values, ElementsAre(SingboxStatus::started()));
}

TEST_F(CoreService, JunkOnTheStatusPortIsAnErrorEventUntilTheNextStatus) {
    const Heard status(service->watchStatus());
    ASSERT_TRUE(await(service->setup({}, false)()));
    const std::optional<std::string> junk[] = {std::nullopt, "\xc3", "{", "[]", R"({"status":"stopped"})"};
    for (const auto& message : junk)
        core->postStatus(message);
    settle();
    EXPECT_EQ(status.errors.size(), std::ssize(junk));

    const Heard late(service->watchStatus());
    EXPECT_THAT(late.errors, ElementsAre(R"(unexpected status [{"status":"stopped"}])"));
    EXPECT_TRUE(late.values.empty());

    core->postStatus(R"({"status":"Starting"})");
    settle();
    EXPECT_THAT(status.values, ElementsAre(SingboxStatus::stopped(), SingboxStatus::starting()));
    EXPECT_FALSE(status.done);
}

TEST(CoreStatus, AnAlertCountsOnlyInACompleteStoppedMessage) {
    const std::pair<const char*, SingboxStatus> cases[] = {
        {R"({"status":"Stopped","alert":"STARTservice","message":"m"})",
         SingboxStatus::stopped(SingboxAlert::startService, "m")},
        {R"({"status":"Stopped","alert":"request_vpn_permission","message":null})",
         SingboxStatus::stopped(SingboxAlert::requestVPNPermission)},
        {R"({"status":"Stopped","alert":"other","message":"m"})", SingboxStatus::stopped({}, "m")},
        {R"({"status":"Stopped","alert":"startService"})", SingboxStatus::stopped()},
        {R"({"status":"Stopped","alert":7,"message":"m"})", SingboxStatus::stopped()},
        {R"({"status":"Stopping","alert":"startService","message":"m"})", SingboxStatus::stopping()},
    };
    for (const auto& [message, expected] : cases)
        EXPECT_EQ(SingboxStatus::fromEvent(*parseJson(message)), expected) << message;
}

TEST(CoreServiceStart, InitComesFirstAndOnce) {
    TestContainer container;
    const auto service = container.read(singboxServiceProvider);
    EXPECT_THROW(service->setup({}, false), Error);
    await(service->init());
    EXPECT_THROW(await(service->init()), Error);
}

TEST(CoreLibrary, IsLookedForOnlyBesideTheExecutable) {
    const QDir folder = QFileInfo(platform::executablePath()).dir();
    const QString name = "libcore" + platform::SharedLibrary::suffix();
    TestContainer container;
    EXPECT_EQ(container.read(coreLocatorProvider)(), folder.absoluteFilePath(name));

    // A library in the current folder is found neither by the service nor by a relative name.
    const auto restore = qScopeGuard([before = QDir::currentPath()] { QDir::setCurrent(before); });
    ASSERT_TRUE(QDir::setCurrent(folder.filePath("libcore")) && QFile::exists(name));
    EXPECT_THAT(faultOf(container.read(singboxServiceProvider)->stop()), HasSubstr("cannot load the library"));
    EXPECT_THROW(platform::SharedLibrary("./" + name), Error);
}

} // namespace
} // namespace zz::test
