#include "app/tray.h"
#include "app_fixture.h"
#include "core/appwrite/appwrite_providers.h"
#include "core/appwrite/connect_stage.h"
#include "core/directories/app_directories.h"
#include "core/preferences/preferences_store.h"
#include "features/rule_sets/bundled_rule_sets_service.h"
#include "platform/registry.h"
#include "platform/system_proxy.h"
#include "support/core/store_container.h"
#include "support/environment.h"

#include <QDir>
#include <QRegularExpression>

namespace zz::test {
namespace {

using sandbox::Fault;
using Stage = sandbox::LocalService::Stage;
using testing::HasSubstr;
using testing::Not;
using BootGate = AppTest;

TEST_F(BootGate, AsksAboutTheSystemProxy) {
    platform::writeRegistryNumber(
        {platform::RegistryRoot::currentUser, R"(Software\Microsoft\Windows\CurrentVersion\Internet Settings)"},
        "ProxyEnable", 1);
    for (const bool keep : {true, false}) {
        AppRun app(world);
        app.runUntilShown(t.bootstrap.screen.proxyDetected());
        app.click(keep ? t.bootstrap.proxyBlock.keep() : t.bootstrap.proxyBlock.disable());
        app.passGate();
        EXPECT_EQ(platform::isSystemProxyEnabled(), keep);
    }
}

TEST_F(BootGate, PutsWhatWentWrongBeforeLoggingIntoTheLogFile) {
    AppRun app(world, {.startWarnings = {"Instance lock unavailable, running as the only instance: no room"}});
    app.passGate();
    EXPECT_THAT(app.supportFile("app.log").toStdString(),
                HasSubstr("[W] bootstrap: Instance lock unavailable, running as the only instance: no room\n"));
}

TEST_F(BootGate, AnyRoundOfProbesProvesTheInternet) {
    for (sandbox::HttpServer* blocked : {&world.dnsServer, &world.siteByName, &world.siteByAddress}) {
        blocked->setFault(Fault::refuse);
        const qsizetype askedBefore = world.siteByAddress.requests().size();
        AppRun app(world);
        app.passGate();
        EXPECT_EQ(statusOf(app, BootRow::internet), BootStatus::done);
        EXPECT_EQ(world.siteByAddress.requests().size() - askedBefore, blocked == &world.siteByName ? 1 : 0);
    }
}

TEST_F(BootGate, WithoutInternetItWaitsForARetry) {
    world.setFault(Fault::refuse);
    AppRun app(world);
    app.runUntilShown(t.bootstrap.screen.noInternet());
    EXPECT_EQ(statusOf(app, BootRow::secureConnection), BootStatus::pending);

    world.setFault(Fault::none);
    world.service.setFault(Stage::ip, Fault::refuse);
    app.press(Qt::Key_Return);
    app.reachHome();
    EXPECT_TRUE(app.shows(germany));
    EXPECT_EQ(statusOf(app, BootRow::ipStage), BootStatus::failed);
    EXPECT_EQ(statusOf(app, BootRow::cdnStage), BootStatus::done);
    EXPECT_EQ(statusOf(app, BootRow::gatewayStage), BootStatus::skipped);
}

TEST_F(BootGate, BlamesTheCertificateOnlyWhenItWasToBlame) {
    world.service.setFault(Fault::untrustedCertificate);
    AppRun app(world);
    app.runUntilShown(t.bootstrap.errors.certificateRejected());

    world.service.setFault(Fault::refuse);
    app.click(t.bootstrap.retry());
    app.runUntilShown(t.bootstrap.errors.connectionFailed());

    // The flag is set again, but a later stage gets through.
    world.service.setFault(Fault::none);
    world.service.setFault(Stage::ip, Fault::untrustedCertificate);
    app.click(t.bootstrap.retry());
    app.passGate();
}

TEST_F(BootGate, GivesTheBackendTwoMinutes) {
    const Completer<backend::Client> never;
    const auto hang = [&](Container& container) {
        container.overrideWith(appwriteClientProvider,
                               AsyncProvider<backend::Client>("client", [never](Ref) { return never.task(); }));
    };
    AppRun app(world, {.prepare = hang});
    waitUntil([&] { return statusOf(app, BootRow::secureConnection) == BootStatus::running; });
    app.clock.advance(120s - 1ms);
    EXPECT_FALSE(app.shows(t.bootstrap.screen.netError()));
    app.clock.advance(1ms);
    EXPECT_TRUE(app.shows(t.bootstrap.errors.timeout()));
}

TEST_F(BootGate, GoingOfflineDropsALateAnswer) {
    world.service.setFault(Fault::stall);
    sandbox::HttpServer& server = *world.service.servers(Stage::ip).first();
    AppRun app(world);
    waitUntil([&] { return !server.held().isEmpty(); });
    app.click(t.bootstrap.screen.skipOffline());
    world.service.setFault(Fault::none);
    server.release();
    app.reachHome();

    EXPECT_EQ(statusOf(app, BootRow::secureConnection), BootStatus::skipped);
    EXPECT_TRUE(app.container().read(appwriteOfflineModeProvider));
    EXPECT_NE(await(app.container().future(appwriteClientProvider))->endpoint(), server.url("/v1"));
    EXPECT_FALSE(app.shows(germany));
}

TEST_F(BootGate, ARetryDropsALateAnswerOfTheRunBefore) {
    std::vector<Completer<backend::Client>> searches;
    const auto search = [&](Container& container) {
        container.overrideWith(appwriteClientProvider, AsyncProvider<backend::Client>("client", [&](Ref) {
                                   searches.emplace_back();
                                   return searches.back().task();
                               }));
    };
    const auto clientAt = [](const QString& endpoint) {
        backend::Client client = backend::createClient();
        client->setEndpoint(endpoint);
        return client;
    };
    AppRun app(world, {.prepare = search});
    app.runUntil([&] { return statusOf(app, BootRow::secureConnection) == BootStatus::running; });
    app.clock.advance(120s);
    app.runUntilShown(t.bootstrap.errors.timeout());
    app.click(t.bootstrap.retry());
    app.runUntil([&] { return searches.size() == 2; });

    searches.front().complete(clientAt("https://late.test/v1"));
    settle();
    EXPECT_EQ(statusOf(app, BootRow::secureConnection), BootStatus::running);
    EXPECT_EQ(statusOf(app, BootRow::appWindow), BootStatus::pending);

    EXPECT_TRUE(app.container().read(appwriteClientProvider).isLoading());

    searches.back().complete(clientAt("https://current.test/v1"));
    app.runUntil([&] { return statusOf(app, BootRow::secureConnection) == BootStatus::done; });
    EXPECT_EQ(app.container().read(appwriteClientProvider).value()->endpoint(), "https://current.test/v1");
    app.passGate();
}

TEST_F(BootGate, EachStepShowsItselfFirstAndTheRuleSetsMayTakeFiveSeconds) {
    bool ruleSetsAsked = false;
    const Completer<std::shared_ptr<BundledRuleSetsService>> never;
    const auto hang = [&](Container& container) {
        container.overrideWith(bundledRuleSetsServiceProvider,
                               AsyncProvider<std::shared_ptr<BundledRuleSetsService>>("ruleSets", [&](Ref) {
                                   ruleSetsAsked = true;
                                   return never.task();
                               }));
    };
    AppRun app(world, {.prepare = hang});
    app.runUntil([&] { return statusOf(app, BootRow::filterRules) == BootStatus::running; });
    app.clock.advance(60ms - 1ms);
    EXPECT_FALSE(ruleSetsAsked);
    app.clock.advance(1ms);
    EXPECT_TRUE(ruleSetsAsked);

    app.clock.advance(5s - 1ms);
    EXPECT_EQ(statusOf(app, BootRow::filterRules), BootStatus::running);
    app.clock.advance(1ms);
    app.reachHome();
    EXPECT_EQ(statusOf(app, BootRow::filterRules), BootStatus::failed);
    EXPECT_TRUE(app.shows(germany));
}

TEST_F(BootGate, ATrayThatCannotBeMadeDoesNotHoldTheStartUp) {
    const auto brokenTray = [](Container& container) {
        container.overrideWith(systemTrayProvider, Provider<std::shared_ptr<SystemTray>>("systemTray", [](Ref) {
                                   throw Error("no notification area");
                                   return std::shared_ptr<SystemTray>();
                               }));
    };
    AppRun app(world, {.prepare = brokenTray});
    app.reachHome();
    EXPECT_EQ(statusOf(app, BootRow::systemTray), BootStatus::failed);
    EXPECT_THAT(app.supportFile("app.log").toStdString(), HasSubstr("[system tray] failed"));
    app.connect();
}

TEST_F(BootGate, WhenNothingHelpsItClearsAllDataAfterAskingAndStartsAgain) {
    world.service.setFault(Fault::refuse);
    AppRun app(world);
    app.runUntilShown(t.bootstrap.errors.connectionFailed());
    EXPECT_TRUE(app.shows(t.bootstrap.netErrorBlock.notHelping()));
    app.click(t.bootstrap.netErrorBlock.clearRestart());
    app.runUntilShown(t.bootstrap.clearDialog.title());
    EXPECT_TRUE(app.shows(t.bootstrap.clearDialog.message()));
    app.click(t.bootstrap.clearDialog.cancel());
    EXPECT_FALSE(app.hasModal());
    EXPECT_TRUE(app.shows(t.bootstrap.errors.connectionFailed()));

    app.click(t.bootstrap.netErrorBlock.clearRestart());
    app.click(t.bootstrap.clearDialog.clear());
    app.runUntil([&] { return app.system().exitCode == 0; });
    EXPECT_EQ(app.system().relaunches, 1);
    EXPECT_FALSE(preferencesOnDisk()->contains("intro_completed"));
    EXPECT_EQ(statusOf(app, BootRow::appWindow), BootStatus::pending);
}

TEST_F(BootGate, LaunchedAsItIsTheAppFindsTheBackendLater) {
    world.setFault(Fault::refuse);
    AppRun app(world);
    launchAsIs(app);
    EXPECT_FALSE(app.shows(t.bootstrap.retry()));

    reloadOnceReachable(app);
    app.runUntilShown(germany);
}

TEST_F(BootGate, AFailedStepCanBeRetriedOrSkipped) {
    await(PreferencesStore::open()->setString("preferences_version", "one"));
    AppRun app(world);
    const QString title = t.bootstrap.stepError.title(t.bootstrap.steps.importSettings());
    app.runUntilShown(title);
    app.click(t.bootstrap.retry());
    EXPECT_FALSE(app.shows(title));
    app.runUntilShown(title);
    EXPECT_EQ(statusOf(app, BootRow::autoLaunch), BootStatus::pending);

    app.click(t.bootstrap.skip());
    app.reachHome();
    EXPECT_EQ(statusOf(app, BootRow::importSettings), BootStatus::skipped);
    // The step has a line of its own, and no second one.
    const std::string log = app.supportFile("app.log").toStdString();
    EXPECT_THAT(log, HasSubstr("migration failed"));
    EXPECT_THAT(log, Not(HasSubstr("[migration] failed")));
    app.connect();
}

TEST_F(BootGate, TheDeepLinkListenerStartsAfterItsStepIsTimed) {
    AppRun app(world);
    app.passGate();
    const QString log = app.supportFile("app.log");
    const qsizetype timed = log.indexOf(QRegularExpression(R"(\[deep link\] \d+ms)"));
    ASSERT_NE(timed, -1);
    EXPECT_GT(log.indexOf("DeepLinkListener PROVIDER IS NOW ACTIVE"), timed);
}

TEST(BootRows, OneOutsideTheListIsNamedByItsIndex) {
    EXPECT_EQ(labelOf(BootRow::startUi), "Starting interface");
    EXPECT_EQ(labelOf(BootRow{bootRowCount}), "Step #20");
    EXPECT_EQ(labelOf(BootRow{-1}), "Step #-1");
}

TEST_F(BootGate, AFolderThatCannotBeMadeStopsTheStartUntilItCan) {
    const QString folder = applicationSupportFolder();
    ASSERT_TRUE(QDir(folder).removeRecursively());
    writeFile(folder, "in the way");
    AppRun app(world);
    app.runUntilShown(t.bootstrap.stepError.title(t.bootstrap.steps.workDirs()));
    app.click(t.bootstrap.skip());
    app.runUntilShown(t.bootstrap.stepError.title(t.bootstrap.steps.loadSettings()));
    app.click(t.bootstrap.skip());
    app.runUntilShown(t.bootstrap.fatal.title());

    ASSERT_TRUE(QFile::remove(folder));
    app.click(t.bootstrap.fatal.retry());
    app.passGate();
    app.click(t.intro.start());
    app.runUntilShown(germany);
    app.connect();
}

TEST_F(BootGate, ClosingItEndsTheProcessAndACrashIsReportedAtTheNextStart) {
    {
        world.setFault(Fault::refuse);
        AppRun app(world);
        app.runUntilShown(t.bootstrap.screen.noInternet());
        app.host().close();
        EXPECT_EQ(app.system().exitCode, 0);
        EXPECT_THAT(app.supportFile("quit.log").toStdString(), HasSubstr("окно закрыто до старта интерфейса"));
    }
    world.setFault(Fault::none);
    for (const bool afterKill : {false, true}) {
        AppRun app(world);
        app.passGate();
        const QString log = app.supportFile("app.log");
        EXPECT_EQ(log.contains("завершилась аварийно"), afterKill);
        // The report sends the reader to the previous run's log, which must be there.
        if (afterKill) {
            const qsizetype named = log.indexOf(u"см. ");
            ASSERT_GE(named, 0);
            EXPECT_FALSE(app.supportFile(log.sliced(named + 4).section(u'\n', 0, 0).trimmed()).isEmpty());
        }
    }
}

} // namespace
} // namespace zz::test
