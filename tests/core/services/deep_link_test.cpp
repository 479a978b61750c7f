#include "core/router/deep_link_listener.h"
#include "core/router/router.h"
#include "core/services/deep_link_service.h"
#include "support/core/log_recorder.h"
#include "support/test_container.h"
#include "support/waiting.h"

#include <gtest/gtest.h>

namespace zz {
namespace {

struct DeepLinkTest : testing::Test {
    void start(std::function<QString()> initialLink) {
        container.overrideWithValue(linkSourceProvider, {std::move(initialLink), arriving.stream()});
        const auto record = [this](const Location& location) -> std::optional<QString> {
            if (location.path == u"/refused")
                throw Error("no such page");
            paths << location.path;
            return std::nullopt;
        };
        const Route home{.path = "/", .page = [](const Location&) { return ui::Node(); }};
        container.read(routerProvider)->setTable({.routes = {home}, .redirect = record});
        paths.clear();
        test::await(container.read(deepLinkServiceProvider)->init());
    }

    Subscription showShell() {
        auto listening = container.listen(deepLinkListenerProvider, [](std::monostate) {});
        container.read(deepLinkServiceProvider)->releaseHeldLink();
        test::settle();
        return listening;
    }

    test::LogRecorder log;
    StreamController<QString> arriving;
    QStringList paths;
    test::TestContainer container;
};

TEST_F(DeepLinkTest, TheInitialLinkWaitsForTheShellAndOpensOnce) {
    start([] { return "zizuvidezez://auth/verified"; });
    container.read(deepLinkListenerProvider);
    test::settle();
    EXPECT_TRUE(paths.isEmpty());

    showShell().cancel();
    test::settle();
    arriving.add("zizuvidezez://unheard");
    test::settle();
    showShell().cancel();
    EXPECT_EQ(paths, QStringList{"/auth/verified"});
}

TEST_F(DeepLinkTest, UntilTheShellIsUpTheLatestLinkOfALaterStartIsHeld) {
    start([] { return "zizuvidezez://auth/verified"; });
    arriving.add("zizuvidezez://settings");
    arriving.add("zizuvidezez://about");
    arriving.add("--help");
    container.read(deepLinkListenerProvider);
    test::settle();
    EXPECT_TRUE(paths.isEmpty());

    const auto shell = showShell();
    EXPECT_EQ(paths, QStringList{"/about"});
}

TEST_F(DeepLinkTest, ALaterStartGivesOnlyALinkOfTheOwnScheme) {
    start([] { return QString(); });
    const auto shell = showShell();
    const std::pair<const char*, bool> arguments[] = {
        {"zizuvidezez://settings", true},
        {"ZizuVideZez:about", true},
        {"https://example.test/settings", false},
        {"zizuvidezezz://settings", false},
        {R"(C:\Users\ann\zizuvidezez.txt)", false},
        {"/home/ann/zizuvidezez://x", false},
        {"--platformpluginpath", false},
        {"-zizuvidezez:x", false},
    };
    for (const auto& [argument, taken] : arguments) {
        paths.clear();
        arriving.add(argument);
        test::settle();
        EXPECT_EQ(paths.size(), taken ? 1 : 0) << argument;
    }
    const QString ignored = "DeepLinkService: a later start's argument is no link of the app and is ignored";
    EXPECT_EQ(log.messages(LoggerLevel::warning).count(ignored), 6);
}

TEST_F(DeepLinkTest, LinksBecomePathsAndFailuresDoNotStopTheListener) {
    start([]() -> QString { throw Error("no answer"); });
    const auto shell = showShell();
    for (const char* link : {"zizuvidezez://u@Auth:1/verified?x=1#y", "", "zizuvidezez://[bad", "zizuvidezez://refused",
                             "zizuvidezez:///auth//verified", "zizuvidezez:///a///b", "zizuvidezez://a/b%2Fc%3Fd"})
        arriving.add(link);
    EXPECT_TRUE(paths.isEmpty());
    test::settle();

    EXPECT_EQ(paths, QStringList({"/auth/verified", "/auth/verified", "/a/b", "/a/b%2Fc%3Fd"}));
    EXPECT_TRUE(log.contains(R"(Parsed full path: "/a//b")")); // The router drops the empty segment itself.
    const QString failure = "DeepLinkListener: FAILED to parse or navigate deep link";
    EXPECT_EQ(log.messages(LoggerLevel::error),
              QStringList({"DeepLinkService Error (Initial Link)", failure, failure}));
}

} // namespace
} // namespace zz
