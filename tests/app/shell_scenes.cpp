#include "app_fixture.h"
#include "core/preferences/preferences_store.h"
#include "core/widget/kit_words.h"
#include "features/notice/notifier/notice_providers.h"
#include "platform/registry.h"

#include <QWindow>

namespace zz::test {
namespace {

using sandbox::Fault;

ZZ_SCENE(gate) {
    platform::writeRegistryNumber(
        {platform::RegistryRoot::currentUser, R"(Software\Microsoft\Windows\CurrentVersion\Internet Settings)"},
        "ProxyEnable", 1);
    await(PreferencesStore::open()->setString("preferences_version", "one"));
    sandbox::DemoWorld world;
    world.setFault(Fault::refuse);
    AppRun app(world, {.variant = variant});
    const auto& t = bootT.bootstrap;
    app.runUntilShown(t.screen.proxyDetected());
    app.snapshot("gate-proxy");

    app.click(t.proxyBlock.disable());
    app.runUntilShown(t.screen.noInternet());
    app.snapshot("gate-no-internet");

    world.setFault(Fault::none);
    world.service.setFault(Fault::untrustedCertificate);
    app.click(t.retry());
    app.runUntilShown(t.screen.netError());
    app.snapshot("gate-net-error");
    app.click(t.netErrorBlock.clearRestart());
    app.runUntilShown(t.clearDialog.title());
    app.snapshot("gate-clear-dialog");
    app.click(t.clearDialog.cancel());

    world.service.setFault(sandbox::LocalService::Stage::cdn, Fault::silence);
    app.click(t.retry());
    waitUntil([&] { return statusOf(app, BootRow::cdnStage) == BootStatus::running; });
    app.snapshot("gate-running");

    app.click(t.screen.skipOffline());
    app.runUntilShown(t.skip());
    app.snapshot("gate-step-error");

    app.click(t.skip());
    app.reachHome();
    app.snapshot("home-offline");
}

ZZ_SCENE(home) {
    sandbox::DemoWorld world;
    world.service.backend.database.put("public_servers", "7",
                                       {{"country", "Switzerland"}, {"city", "Zurich"}, {"url", "trojan://p@h:1"}});
    AppRun app(world, {.variant = variant, .showIntro = true});
    world.publishNotices(sandbox::sampleNotices(app.clock.now()));
    app.passGate();
    app.snapshot("intro");
    app.click(app.t().settings.general.locale());
    app.snapshot("intro-language");
    app.press(Qt::Key_Escape);

    app.click(app.t().intro.start());
    app.runUntilShown(germany);
    app.snapshot("home");
    // Only a narrow window has the destinations in a drawer.
    if (variant.size == ui::minimumWindowSize) {
        app.click(ui::kitWords(variant.locale).menu);
        app.snapshot("drawer");
        app.press(Qt::Key_Escape);
    }

    app.clock.advance(90s); // the notices' start-up delay
    app.runUntil([&] { return app.container().read(noticeUnreadProvider) > 0; });
    app.snapshot("home-news");

    app.click(germany);
    app.core()->script("start", {.silent = true});
    app.click("#connect");
    app.runUntil([&] { return app.core()->isRunning(); });
    app.core()->postStatus(R"({"status":"Starting"})");
    app.runUntilShown(app.t().connection.connecting());
    app.snapshot("home-connecting");

    app.core()->postStatus(R"({"status":"Started"})");
    app.runUntilShown(app.t().connection.connected());
    app.snapshot("home-connected");

    app.click("109: Sweden, Stockholm");
    app.runUntil([&] { return app.hasModal(); });
    app.snapshot("home-failure");
}

// A laptop of 1280 x 800 at 150 %, less its taskbar, is lower than the smallest window with its frame: the window keeps
// to the screen, and its pages scroll until every control and the last line have been in view, also once the user has
// made the window as narrow as it goes. Once for each language.
ZZ_SCENE(lowScreen) {
    if (variant.size != ui::minimumWindowSize)
        return;
    const QRect area(0, 0, 853, 493);
    sandbox::DemoWorld world;
    world.setFault(Fault::refuse);
    AppRun app(world, {.variant = variant, .showIntro = true, .screens = {area}});
    const QRect frame = app.host().geometry().marginsAdded(app.window().frame());
    EXPECT_TRUE(area.contains(frame)) << frame.x() << ',' << frame.y() << ' ' << frame.width() << 'x' << frame.height();
    EXPECT_EQ(frame.height(), area.height());
    const QSize placed = app.host().size();
    // Leaves the page scrolled to its end, in the narrowest window.
    const auto expectAllInReach = [&](const char* page) {
        for (const QString& fault : app.outOfReach(area))
            ADD_FAILURE() << page << ": " << fault.toStdString();
        app.resize({ui::minimumWindowSize.width(), placed.height()});
        for (const QString& fault : app.outOfReach(area))
            ADD_FAILURE() << page << ", narrow: " << fault.toStdString();
    };
    const auto& t = bootT.bootstrap;
    app.runUntilShown(t.screen.noInternet());
    app.snapshot("low-gate");
    // The diagnostics lie below the answers, out of view until the page scrolls.
    EXPECT_GT(app.overflow(), 0);
    expectAllInReach("gate");
    app.snapshot("low-gate-narrow-end");

    app.resize(placed);
    world.setFault(Fault::none);
    world.service.setFault(Fault::untrustedCertificate);
    app.click(t.retry());
    app.runUntilShown(t.screen.netError());
    EXPECT_GT(app.overflow(), 0);
    expectAllInReach("net error");
    app.snapshot("low-net-error-narrow-end");

    app.resize(placed);
    app.click(t.screen.skipOffline());
    app.runUntilShown(app.t().intro.start());
    app.snapshot("low-intro");
    expectAllInReach("intro");
    app.resize(placed);
    app.click(app.t().intro.start());
    app.runUntil([&] { return app.location() == "/"; });
    app.snapshot("low-home");
    expectAllInReach("home");
}

// The window, shown at its size on a monitor, is dragged by its title bar onto a laptop of 1280 x 800 at 150 % beside
// it, until most of it lies there: it fits the laptop as if it had opened there, and its pages scroll until every
// control and the last line have been in view. Dragged back, it has the size that it had before.
ZZ_SCENE(draggedOntoLowScreen) {
    if (variant.size != ui::defaultWindowSize)
        return;
    const QRect monitor(0, 0, 1920, 1040);
    const QRect low(1920, 0, 853, 493);
    std::vector<ScreenArea> areas = {monitor};
    sandbox::DemoWorld world;
    world.setFault(Fault::refuse);
    const auto screens = [&](Container& container) {
        container.overrideWithValue(screenAreasProvider, [&areas] { return areas; });
    };
    AppRun app(world, {.variant = variant, .showIntro = true, .prepare = screens});
    const auto& t = bootT.bootstrap;
    app.runUntilShown(t.screen.noInternet());
    const auto dragTo = [&](QPoint place) {
        app.host().move(place);
        QWindow& handle = *app.host().windowHandle();
        emit handle.screenChanged(handle.screen());
        settle();
        return app.host().geometry().marginsAdded(app.window().frame());
    };
    areas = {monitor, low};
    const QRect onLow = dragTo({1700, 100});
    EXPECT_TRUE(low.contains(onLow)) << onLow.x() << ',' << onLow.y() << ' ' << onLow.width() << 'x' << onLow.height();
    EXPECT_EQ(onLow.height(), low.height());
    const auto expectAllInReach = [&](const char* page) {
        for (const QString& fault : app.outOfReach(low))
            ADD_FAILURE() << page << ": " << fault.toStdString();
    };
    app.snapshot("dragged-low-gate");
    expectAllInReach("gate");
    app.click(t.screen.skipOffline());
    app.runUntilShown(app.t().intro.start());
    expectAllInReach("intro");
    app.click(app.t().intro.start());
    app.runUntil([&] { return app.location() == "/"; });
    app.snapshot("dragged-low-home");
    expectAllInReach("home");

    const QRect back = dragTo({300, 600});
    EXPECT_TRUE(monitor.contains(back)) << back.x() << ',' << back.y() << ' ' << back.width() << 'x' << back.height();
    EXPECT_EQ(app.host().minimumSize(), ui::minimumWindowSize);
    EXPECT_EQ(app.host().size(), ui::defaultWindowSize);
}

} // namespace
} // namespace zz::test
