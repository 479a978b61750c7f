#include "core/localization/translations.h"
#include "support/app/app_run.h"
#include "support/printers.h"

#include <gmock/gmock.h>

namespace zz::test {
namespace {

using testing::HasSubstr;

std::string lastOptions(AppRun& app) {
    return app.core().callsOf("changeConfigOptions").back().arguments.at(0);
}

TEST(SettingsInTheApp, AnOptionChangedUnderARunningTunnelReachesTheCore) {
    sandbox::DemoWorld world;
    AppRun app(world);
    const Translations t;
    app.reachHome();
    app.connect();
    EXPECT_THAT(lastOptions(app), HasSubstr(R"("block-ads":true)"));

    app.click(t.nav.settings());
    EXPECT_EQ(app.location(), "/settings");
    app.click(t.config.blockAds());
    app.runUntil([&] {
        return app.core().callsOf("start").size() == 2 && app.messages().contains(t.connection.reconnectMsg());
    });
    app.runUntil([&] { return app.core()->isRunning(); });
    EXPECT_THAT(lastOptions(app), HasSubstr(R"("block-ads":false)"));

    app.click(t.logs.pageTitle());
    EXPECT_EQ(app.location(), "/logs");
    app.click(t.about.pageTitle());
    EXPECT_EQ(app.location(), "/about");
}

} // namespace
} // namespace zz::test
