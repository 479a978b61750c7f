#include "app_fixture.h"
#include "core/device/windows_dpapi.h"
#include "core/directories/app_directories.h"
#include "core/logger/shutdown_trace.h"
#include "core/preferences/config_options.h"
#include "core/preferences/general_preferences.h"
#include "core/preferences/preferences_store.h"
#include "core/router/router.h"
#include "core/storage/secure_storage.h"
#include "core/theme/icons.h"
#include "core/theme/theme.h"
#include "core/widget/focus.h"
#include "core/widget/kit_words.h"
#include "features/auth/notifier/current_user.h"
#include "features/auto_start/auto_start_notifier.h"
#include "features/server/notifier/selected_server_notifier.h"
#include "features/stores/user_stores.h"
#include "features/support/notifier/chat_environment.h"
#include "features/support/support_chat_storage.h"
#include "features/window/window_notifier.h"
#include "helpdesk_sdk/store/box_store.h"
#include "platform/registry.h"
#include "platform/window_move.h"
#include "support/core/store_container.h"
#include "support/environment.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QAction>
#include <QDir>
#include <QEventLoop>
#include <QScopeGuard>
#include <QScreen>
#include <QStandardPaths>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QWindow>

#include <latch>

namespace zz::test {
namespace {

using sandbox::Fault;
using testing::HasSubstr;
using Shell = AppTest;

const QString annEmail = "ann@example.test";
const QString annPassword = "correct-horse-7";

/// Some of the widget is filled with the colour of `tone`.
bool paints(QWidget& widget, ui::Tone tone) {
    QImage image(widget.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    widget.render(&image, {}, {}, {});
    const QRgb wanted = ui::color(tone).rgba();
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixel(x, y) == wanted)
                return true;
        }
    }
    return false;
}

TEST_F(Shell, FromTheFirstStartToATunnelAndOut) {
    {
        AppRun app(world, {.showIntro = true});
        app.passGate();
        EXPECT_EQ(app.location(), "/intro");
        EXPECT_EQ(app.host().windowIcon().availableSizes(), ui::appIcon().availableSizes());
        app.click(t.settings.general.region());
        app.click(present(Region::ir, t));
        app.click(t.intro.start());
        app.runUntilShown(germany);
        EXPECT_FALSE(app.core()->isRunning());

        app.click(germany);
        app.connect();
        EXPECT_THAT(app.core()->startedConfig(), HasSubstr("de.zz-nodes.test"));
        EXPECT_EQ(app.tray().toolTip(), "ZizuvideZEZ - Connected");

        app.click(finland);
        app.waitFor(t.connection.switching());
        app.runUntil([&] { return app.core().callsOf("start").size() == 2 && app.shows(t.connection.connected()); });
        EXPECT_THAT(app.core()->startedConfig(), HasSubstr("fi.zz-nodes.test"));
        EXPECT_EQ(namedServer(app), finland);

        app.click("#connect");
        app.runUntilShown(t.connection.tapToConnect());
        EXPECT_FALSE(app.core()->isRunning());

        await(app.container().notifier(Preferences::quitOnClose).update(false));
        app.host().close();
        EXPECT_FALSE(app.host().isVisible());
        app.trayItem(t.tray.status.connect()).trigger();
        app.runUntil([&] { return app.tray().toolTip() == "ZizuvideZEZ - Connected"; });
        EXPECT_EQ(app.system().exitCode, std::nullopt);

        app.trayItem(t.tray.quit()).trigger();
        app.runUntil([&] { return app.system().exitCode == 0; });
        EXPECT_FALSE(app.core()->isRunning());
        EXPECT_FALSE(app.tray().isVisible());
        EXPECT_THAT(app.supportFile("quit.log").toStdString(), HasSubstr("onWindowClose: quitOnClose=false"));
    }
    AppRun again(world, {.showIntro = true});
    again.reachHome();
    EXPECT_EQ(again.location(), "/");
    again.runUntil([&] { return namedServer(again) == finland; });
    EXPECT_EQ(again.container().read(ConfigOptions::region), Region::ir);
    EXPECT_FALSE(ShutdownTrace::previousRunCrashed());
    EXPECT_THAT(again.supportFile("app.prev.log").toStdString(), HasSubstr("connection status: CONNECTED"));
    EXPECT_EQ(again.core().entries().count("start"), 0);
}

TEST_F(Shell, WorksFromTheKeyboardAlone) {
    AppRun app(world, {.showIntro = true});
    app.passGate();
    app.press(Qt::Key_Return);
    app.runUntilShown(germany);
    EXPECT_EQ(app.focused(), t.connection.tapToConnect());

    app.press(Qt::Key_Tab);
    app.press(Qt::Key_Down);
    app.press(Qt::Key_Return);
    EXPECT_EQ(namedServer(app), germany);
    app.press(Qt::Key_Backtab);
    app.press(Qt::Key_Space);
    app.runUntilShown(t.connection.connected());
    EXPECT_EQ(app.focused(), t.connection.connected());
}

struct FocusStop {
    QWidget* control;
    bool ringShown;
};

/// Tab goes once round the controls that the top modal leaves reachable.
std::vector<FocusStop> focusRound(const AppRun& app) {
    std::vector<FocusStop> round;
    for (int step = 0; step < 50; ++step) {
        app.press(Qt::Key_Tab);
        QWidget* focused = app.host().window()->focusWidget();
        if (!focused || std::ranges::find(round, focused, &FocusStop::control) != round.end())
            break;
        round.push_back({focused, ui::showsFocus(*focused)});
    }
    return round;
}

/// What a screen reader says for each row of a list; nothing for another control.
QStringList rowNames(QWidget& control) {
    QStringList names;
    if (!qobject_cast<QAbstractItemView*>(&control))
        return names;
    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(&control);
    for (int index = 0; list && index < list->childCount(); ++index) {
        if (QAccessibleInterface* row = list->child(index))
            names << row->text(QAccessible::Name);
    }
    return names;
}

TEST_F(Shell, EveryScreenCanBeWalkedByTabWithAVisibleFocusAndNamedControls) {
    const ui::KitWords words = ui::kitWords(AppLocale::en);
    struct Screen {
        const char* name;
        AppOptions options;
        std::function<void(AppRun&)> reach;
        QStringList names;
        /// Before the start.
        std::function<void()> arrange = {};
    };
    const platform::RegistryKey proxySettings{platform::RegistryRoot::currentUser,
                                              R"(Software\Microsoft\Windows\CurrentVersion\Internet Settings)"};
    const QString supportFolder = applicationSupportFolder();
    const auto blockTheFolder = [&] {
        ASSERT_TRUE(QDir(supportFolder).removeRecursively());
        writeFile(supportFolder, "in the way");
    };
    // The screens before have completed the intro.
    const auto startAfresh = [&] { ASSERT_TRUE(QDir(supportFolder).removeRecursively()); };
    const auto skipToTheFatalScreen = [](AppRun& app) {
        const auto& boot = app.t().bootstrap;
        for (const QString& step : {boot.steps.workDirs(), boot.steps.loadSettings()}) {
            app.runUntilShown(boot.stepError.title(step));
            app.click(boot.skip());
        }
        app.runUntilShown(boot.fatal.title());
    };
    const Screen screens[] = {
        {"intro",
         {.showIntro = true},
         [](AppRun& app) { app.passGate(); },
         {t.settings.general.locale(), t.settings.general.region(), t.intro.start()}},
        {"gate",
         {},
         [&](AppRun& app) { app.runUntilShown(t.bootstrap.errors.connectionFailed()); },
         {t.bootstrap.retry(), t.bootstrap.launchAsIs(), t.bootstrap.screen.skipOffline(),
          t.bootstrap.netErrorBlock.clearRestart()},
         // Before the start, so that no connection is under way when the backend stops listening.
         [&] { world.service.setFault(Fault::refuse); }},
        {"home",
         {},
         [](AppRun& app) { app.reachHome(); },
         {t.nav.home(), t.nav.notices(), t.nav.settings(), t.about.pageTitle(), t.connection.tapToConnect(),
          t.general.selserver(), germany, t.general.refreshServers()}},
        {"drawer",
         {.variant = {.size = ui::minimumWindowSize}},
         [&](AppRun& app) {
             app.reachHome();
             app.click(words.menu);
         },
         {t.nav.home(), t.nav.notices(), t.nav.settings(), t.logs.pageTitle(), t.about.pageTitle()}},
        {"failure dialog",
         {},
         [](AppRun& app) {
             app.reachHome();
             app.click("109: Sweden, Stockholm");
             app.click("#connect");
             app.runUntil([&] { return app.hasModal(); });
         },
         {words.ok}},
        {"gate proxy",
         {},
         [&](AppRun& app) { app.runUntilShown(t.bootstrap.screen.proxyDetected()); },
         {t.bootstrap.proxyBlock.disable(), t.bootstrap.proxyBlock.keep()},
         [&] { platform::writeRegistryNumber(proxySettings, "ProxyEnable", 1); }},
        {"step error",
         {},
         [&](AppRun& app) { app.runUntilShown(t.bootstrap.stepError.title(t.bootstrap.steps.workDirs())); },
         {t.bootstrap.retry(), t.bootstrap.skip()},
         blockTheFolder},
        {"fatal", {}, skipToTheFatalScreen, {t.bootstrap.fatal.retry()}, blockTheFolder},
        {"clear-all dialog",
         {},
         [&](AppRun& app) {
             world.service.setFault(Fault::refuse);
             app.runUntilShown(t.bootstrap.errors.connectionFailed());
             app.click(t.bootstrap.netErrorBlock.clearRestart());
             app.runUntilShown(t.bootstrap.clearDialog.title());
         },
         {t.bootstrap.clearDialog.cancel(), t.bootstrap.clearDialog.clear()}},
        {"language dialog",
         {.showIntro = true},
         [&](AppRun& app) {
             app.passGate();
             app.click(t.settings.general.locale());
             app.runUntil([&] { return app.hasModal(); });
         },
         {localeName(AppLocale::en), localeName(AppLocale::zh)},
         startAfresh},
        {"region dialog",
         {.showIntro = true},
         [&](AppRun& app) {
             app.passGate();
             app.click(t.settings.general.region());
             app.runUntil([&] { return app.hasModal(); });
         },
         {present(Region::ru, t), present(Region::other, t)},
         startAfresh},
    };
    for (const Screen& screen : screens) {
        SCOPED_TRACE(screen.name);
        world.setFault(Fault::none);
        world.service.setFault(Fault::none);
        platform::writeRegistryNumber(proxySettings, "ProxyEnable", 0);
        if (QFileInfo(supportFolder).isFile())
            ASSERT_TRUE(QFile::remove(supportFolder));
        if (screen.arrange)
            screen.arrange();
        AppRun app(world, screen.options);
        screen.reach(app);
        QStringList names;
        for (const FocusStop& stop : focusRound(app)) {
            const QString name = stop.control->accessibleName();
            names << name;
            EXPECT_FALSE(name.isEmpty()) << "a control without a name: " << typeid(*stop.control).name();
            EXPECT_TRUE(stop.ringShown) << "no focus ring on " << name.toStdString();
            for (const QString& row : rowNames(*stop.control)) {
                names << row;
                EXPECT_FALSE(row.isEmpty()) << "a row without a name in " << name.toStdString();
            }
        }
        for (const QString& name : screen.names)
            EXPECT_TRUE(names.contains(name)) << name.toStdString() << " is not in " << names.join(" | ").toStdString();
    }
}

TEST_F(Shell, WithTheBackendDownItStartsOfflineAndQuitsOnClose) {
    world.service.setFault(Fault::refuse);
    AppRun app(world, {.showIntro = true});
    app.runUntilShown(t.bootstrap.errors.connectionFailed());
    app.click(t.bootstrap.screen.skipOffline());
    app.passGate();
    world.service.setFault(Fault::none);
    app.click(t.intro.start());
    app.runUntilShown(t.errors.serverUnavailable());
    EXPECT_FALSE(app.isEnabled(t.general.refreshServers()));
    EXPECT_FALSE(app.shows(t.bootstrap.fatal.retry()));

    app.click("#connect");
    app.clock.advance(100ms);
    app.runUntilShown(t.connection.tapToConnect());
    EXPECT_FALSE(app.core()->isRunning());

    app.host().close();
    app.runUntil([&] { return app.system().exitCode == 0; });
    EXPECT_TRUE(world.service.backend.requests().isEmpty());
}

TEST_F(Shell, NamesTheRunningServerWhenTheSelectionHasMovedOn) {
    AppRun app(world);
    app.reachHome();
    app.click(germany);
    app.core()->script("start", {.hold = true});
    app.click("#connect");
    app.runUntil([&] { return app.core()->isHolding(); });
    EXPECT_TRUE(app.shows(t.connection.connecting()));
    EXPECT_FALSE(app.trayItem(t.tray.status.connecting()).isEnabled());

    app.click(finland);
    app.core()->release();
    app.runUntilShown(t.connection.connected());
    EXPECT_EQ(app.container().read(selectedServerNotifierProvider).id, "103");
    EXPECT_EQ(namedServer(app), germany);
}

TEST_F(Shell, TheTrayTellsTheStateInItsIconAndTooltip) {
    AppRun app(world);
    app.reachHome();
    const auto expectTray = [&](ui::TrayIconState state, const QString& status) {
        try {
            app.runUntil([&] { return app.tray().toolTip() == "ZizuvideZEZ - " + status; });
        } catch (const Error&) {
            FAIL() << "the tooltip is \"" << app.tray().toolTip().toStdString() << "\", not " << status.toStdString();
        }
        const QImage shown = app.tray().icon().pixmap(32).toImage();
        EXPECT_EQ(shown, ui::trayIcon(state).pixmap(32).toImage()) << status.toStdString();
    };
    using enum ui::TrayIconState;
    expectTray(disconnected, t.tray.status.disconnected());

    app.core()->script("start", {.hold = true});
    app.click("#connect");
    app.runUntil([&] { return app.core()->isHolding(); });
    expectTray(connecting, t.tray.status.connecting());
    app.core()->release();
    expectTray(connected, t.tray.status.connected());

    app.core()->script("stop", {.hold = true});
    app.click("#connect");
    app.runUntil([&] { return app.core()->isHolding(); });
    app.core()->postStatus(R"({"status":"Stopping"})");
    expectTray(connecting, t.tray.status.disconnecting());
    app.core()->release();
    expectTray(disconnected, t.tray.status.disconnected());
}

TEST_F(Shell, ReportsEachKindOfConnectionFailureOnce) {
    AppRun app(world);
    app.reachHome();
    const auto expectAlert = [&](const QString& text) {
        app.runUntilShown(text);
        app.press(Qt::Key_Escape);
        app.runUntilShown(t.connection.tapToConnect());
        EXPECT_FALSE(app.hasModal());
    };

    app.core().use(SandboxCore::Library::missing);
    app.click("#connect");
    app.runUntil([&] { return app.hasModal(); });
    expectAlert(t.failure.unexpected());

    app.core().use(SandboxCore::Library::complete);
    app.click("109: Sweden, Stockholm");
    app.click("#connect");
    expectAlert(t.failure.singbox.unsupportedProtocol("pigeon"));

    app.click(germany);
    app.connect();
    app.core()->crash("EmptyConfiguration", "nothing to run");
    expectAlert("nothing to run");
    EXPECT_EQ(app.tray().toolTip(), "ZizuvideZEZ - Disconnected");
}

TEST_F(Shell, RefreshShowsNewServersAndOwnsUpToAFailure) {
    AppRun app(world);
    app.reachHome();
    world.service.backend.failWith("GET", "/v1/databases/*", {500, "general_unknown", "down"});
    app.click(t.general.refreshServers());
    app.runUntil([&] { return !app.messages().isEmpty(); });
    EXPECT_FALSE(app.messages().contains(t.general.serversRefreshed()));
    EXPECT_TRUE(app.shows(germany));

    world.service.backend.failWith("GET", "/v1/databases/*", {}, 0);
    world.service.backend.database.put("public_servers", "7", {{"country", "Chile"}, {"url", "trojan://p@h:1"}});
    app.click(t.general.refreshServers());
    app.runUntilShown(t.general.serversRefreshed());
    EXPECT_TRUE(app.shows("7: Chile"));
    EXPECT_EQ(app.texts().count(t.account.planPremium()), 1);
}

TEST_F(Shell, TheNoticesDestinationCountsTheUnreadAndIsRedWhileAnImportantOneIs) {
    AppRun app(world);
    const auto destination = [&]() -> QWidget& { return app.find(t.nav.notices()); };
    const auto badge = [&] { return destination().accessibleDescription(); };
    // Two are news; the third is a month old, and so counts as read on a new installation.
    world.publishNotices(sandbox::sampleNotices(app.clock.now()));
    app.reachHome();
    EXPECT_EQ(badge(), "");
    EXPECT_TRUE(world.noticeHost.server.requests().isEmpty()) << "before the start-up delay";

    app.clock.advance(90s); // the start-up delay, the test's chance being at its middle
    app.runUntil([&] { return badge() == "2"; });
    EXPECT_TRUE(paints(destination(), ui::Tone::error));

    app.click(t.nav.notices());
    EXPECT_EQ(app.location(), "/notices");
    EXPECT_TRUE(app.shows("Maintenance in Frankfurt tonight"));
    app.runUntil([&] { return badge().isEmpty(); });

    app.click(t.nav.home());
    world.publishNotices(sandbox::sampleNotices(app.clock.now()) + "---\nid: tip\ntitle: Try the light theme\n");
    app.host().hide();
    app.host().show();
    app.runUntil([&] { return badge() == "1"; });
    EXPECT_TRUE(paints(destination(), ui::Tone::primary));
    EXPECT_FALSE(paints(destination(), ui::Tone::error));
}

TEST_F(Shell, AStuckCoreDelaysQuittingByFiveSeconds) {
    AppRun app(world);
    app.reachHome();
    app.connect();
    app.core()->script("stop", {.hold = true});
    app.host().close();
    app.core().waitUntilHolding();
    app.clock.advance(5s - 1ms);
    EXPECT_EQ(app.system().exitCode, std::nullopt);
    app.clock.advance(1ms);
    waitUntil([&] { return app.system().exitCode == 0; });
    EXPECT_THAT(app.supportFile("quit.log").toStdString(), HasSubstr("disconnect: ошибка за 5000ms — "));
}

/// What this run's quit has written to its trace, which the runs on the same home share.
QString quitTrace(const AppRun& app, qsizetype before) {
    return app.supportFile("quit.log").mid(before);
}

/// One of the user's stores in place of the app's own, on a disk that, once it is to hold, takes each write until it
/// answers, or never.
class HeldStore {
public:
    explicit HeldStore(UserStore which) : which_(which) {}

    void prepare(Container& container) {
        const auto hold = [disk = disk_](auto protect) {
            return [disk, protect](QByteArrayView plain) {
                if (disk->holds) {
                    disk->holding = true;
                    disk->answered.wait();
                }
                return protect(plain);
            };
        };
        if (which_ == UserStore::chatBoxes) {
            boxes_ = std::make_shared<helpdesk::BoxStore>(
                SupportChatStorage::directory(),
                helpdesk::BoxProtection{hold(WindowsDpapi::protect), WindowsDpapi::unprotect});
            container.overrideWithValue(
                chatEnvironmentProvider,
                helpdesk::ChatEnvironment{.server = {*container.read(clockProvider), {}, {}}, .store = boxes_});
        } else {
            SecureStorage::Protection protection = SecureStorage::systemProtection();
            protection.protect = hold(protection.protect);
            secrets_ = std::make_shared<SecureStorage>(SecureStorage::defaultPath(), protection);
            container.overrideWithValue(secureStorageProvider, secrets_);
        }
    }

    /// A write that the disk holds, and one asked just before the quit, which waits behind it.
    std::pair<Task<>, Task<>> write(AppRun& app) {
        // Only the held store is to be under way when the quit comes.
        app.endSessionCheck();
        disk_->holds = true;
        if (boxes_) {
            await(boxes_->open());
            app.container().read(chatEnvironmentProvider);
        }
        const auto put = [this](int key, const char* text) {
            return boxes_ ? boxes_->messages.put(key, Json(text)) : secrets_->write(QString::number(key), text);
        };
        Task<> underWay = put(1, "asked before");
        app.runUntil([&] { return disk_->holding.load(); });
        return {std::move(underWay), put(2, "asked just before the quit")};
    }

    void answer() {
        if (!disk_->answering.exchange(true))
            disk_->answered.count_down();
    }

    QString name() const { return nameOf(which_); }

private:
    /// Shared, as a worker may still wait on it when the test has ended.
    struct Disk {
        std::atomic<bool> holds = false;
        std::atomic<bool> holding = false;
        std::atomic<bool> answering = false;
        std::latch answered{1};
    };

    UserStore which_;
    std::shared_ptr<Disk> disk_ = std::make_shared<Disk>();
    std::shared_ptr<helpdesk::BoxStore> boxes_;
    std::shared_ptr<SecureStorage> secrets_;
};

// A change stored a moment before the quit, on a disk that is slow to answer, and one that waited behind it.
TEST_F(Shell, QuittingWaitsForTheStoresWritesUnderWayForFiveSecondsAtMost) {
    for (const UserStore which : {UserStore::chatBoxes, UserStore::secureStore}) {
        for (const bool answers : {true, false}) {
            HeldStore store(which);
            SCOPED_TRACE((store.name() + (answers ? ": the disk answers" : ": the disk never answers")).toStdString());
            AppRun app(world, {.prepare = [&store](Container& container) { store.prepare(container); }});
            // Before the app goes, which waits for the workers.
            const auto answer = qScopeGuard([&store] { store.answer(); });
            app.reachHome();
            const auto [underWay, waiting] = store.write(app);

            const qsizetype before = app.supportFile("quit.log").size();
            app.trayItem(t.tray.quit()).trigger();
            app.runUntil([&] { return quitTrace(app, before).contains("window destroy"); });
            app.clock.advance(4s);
            EXPECT_EQ(app.system().exitCode, std::nullopt);
            if (answers) {
                store.answer();
                app.runUntil([&] { return app.system().exitCode == 0; });
                EXPECT_TRUE(underWay.isDone() && waiting.isDone() && !waiting.error());
            } else {
                app.clock.advance(1s);
                app.runUntil([&] { return app.system().exitCode == 0; });
                EXPECT_THAT(quitTrace(app, before).toStdString(), HasSubstr((store.name() + ": ").toStdString()));
            }
        }
    }
}

// Windows ends the process a few seconds after the session's end, here with a core that does not stop.
TEST_F(Shell, AtTheSessionsEndACoreThatDoesNotStopLeavesTheStoresTheirTime) {
    for (const bool answers : {true, false}) {
        SCOPED_TRACE(answers ? "the disk answers" : "the disk never answers");
        HeldStore store(UserStore::chatBoxes);
        AppRun app(world, {.prepare = [&store](Container& container) { store.prepare(container); }});
        const auto answer = qScopeGuard([&store] { store.answer(); });
        app.reachHome();
        app.connect();
        app.core()->script("stop", {.hold = true});
        const auto [underWay, waiting] = store.write(app);

        const qsizetype before = app.supportFile("quit.log").size();
        const Task<> quit = app.container().notifier(windowNotifierProvider).quit(sessionEndQuitLimit);
        app.core().waitUntilHolding();
        app.clock.advance(sessionEndQuitLimit * 3 / 4);
        waitUntil([&] { return quitTrace(app, before).contains("window destroy"); });
        EXPECT_EQ(app.system().exitCode, std::nullopt);
        if (answers) {
            store.answer();
            waitUntil([&] { return app.system().exitCode == 0; });
            EXPECT_TRUE(underWay.isDone() && waiting.isDone() && !waiting.error());
        } else {
            app.clock.advance(sessionEndQuitLimit / 4);
            waitUntil([&] { return app.system().exitCode == 0; });
            EXPECT_THAT(quitTrace(app, before).toStdString(), HasSubstr("the chat store: "));
        }
    }
}

// The user's quit has begun, and waits for the core, when the session ends: the session's limit holds, and the core's
// step ends so as to leave the stores their share of it.
TEST_F(Shell, AtTheSessionsEndAQuitUnderWayEndsWithinTheSessionsLimit) {
    AppRun app(world);
    app.reachHome();
    app.connect();
    app.core()->script("stop", {.hold = true});
    const qsizetype before = app.supportFile("quit.log").size();
    app.trayItem(t.tray.quit()).trigger();
    app.core().waitUntilHolding();
    app.clock.advance(500ms);

    const Task<> atTheSessionsEnd = app.container().notifier(windowNotifierProvider).quit(sessionEndQuitLimit);
    app.clock.advance(sessionEndQuitLimit * 3 / 4);
    ASSERT_THAT(quitTrace(app, before).toStdString(), HasSubstr("disconnect: ошибка за 3350ms — "));
    waitUntil([&] { return app.system().exitCode == 0; });
    EXPECT_TRUE(atTheSessionsEnd.isDone());
    EXPECT_THAT(quitTrace(app, before).toStdString(), HasSubstr("stores flush: готово за "));
    EXPECT_EQ(quitTrace(app, before).count("quit: начало"), 1);
}

// The chat store's disk never answers, and the session ends while the user's quit waits for it: the stores' wait ends
// within the session's limit and names the store.
TEST_F(Shell, AtTheSessionsEndAStoresFlushUnderWayNamesTheStoresThatDidNotAnswer) {
    HeldStore store(UserStore::chatBoxes);
    AppRun app(world, {.prepare = [&store](Container& container) { store.prepare(container); }});
    const auto answer = qScopeGuard([&store] { store.answer(); });
    app.reachHome();
    const auto [underWay, waiting] = store.write(app);
    const qsizetype before = app.supportFile("quit.log").size();
    app.trayItem(t.tray.quit()).trigger();
    app.runUntil([&] { return quitTrace(app, before).contains("window destroy"); });
    app.clock.advance(500ms);

    const Task<> atTheSessionsEnd = app.container().notifier(windowNotifierProvider).quit(sessionEndQuitLimit);
    app.clock.advance(sessionEndQuitLimit);
    app.runUntil([&] { return app.system().exitCode == 0; });
    EXPECT_THAT(quitTrace(app, before).toStdString(), HasSubstr("stores flush: ошибка за 4200ms — the chat store: "));
}

// The tray's call lets the session's end in, inside the quit's own tray step: the loop that holds the end up takes the
// quit on to its end while it waits.
TEST_F(Shell, AtTheSessionsEndInsideTheQuitsTrayStepTheQuitEndsWhileTheEndIsHeldUp) {
    AppRun app(world);
    app.reachHome();
    // Its sign-out would still be writing the secure store, which is to answer at once.
    app.endSessionCheck();
    const WindowControls controls = app.container().read(windowControlsProvider);
    std::optional<Task<>> atTheSessionsEnd;
    bool endedWhileHeld = false;
    WindowControls letsTheEndIn = controls;
    letsTheEndIn.destroyTray = [&, controls] {
        controls.destroyTray();
        atTheSessionsEnd = app.container().notifier(windowNotifierProvider).quit(sessionEndQuitLimit);
        // As the session's end holds itself up, while the system's time runs.
        QEventLoop loop;
        QTimer tick;
        Duration held{};
        QObject::connect(&tick, &QTimer::timeout, [&] {
            if (app.system().exitCode || held >= 4s)
                return loop.quit();
            app.clock.advance(100ms);
            held += 100ms;
        });
        tick.start(1);
        loop.exec(QEventLoop::ExcludeUserInputEvents);
        endedWhileHeld = app.system().exitCode == 0;
    };
    app.container().overrideWithValue(windowControlsProvider, letsTheEndIn);

    const qsizetype before = app.supportFile("quit.log").size();
    app.trayItem(t.tray.quit()).trigger();
    waitUntil([&] { return app.system().exitCode == 0; });
    EXPECT_TRUE(endedWhileHeld);
    const std::string trace = quitTrace(app, before).toStdString();
    EXPECT_THAT(trace, HasSubstr("tray destroy: ошибка за 2850ms — "));
    EXPECT_THAT(trace, HasSubstr("stores flush: готово за "));
    EXPECT_THAT(trace, HasSubstr("quit: завершаем процесс"));
}

TEST_F(Shell, TheTrayChangesTheModeAndFollowsTheLanguage) {
    AppRun app(world, {.showIntro = true});
    app.passGate();
    app.trayItem(present(ServiceMode::proxy, t)).trigger();
    settleBackground();
    EXPECT_EQ(app.container().read(ConfigOptions::serviceMode), ServiceMode::proxy);
    EXPECT_TRUE(app.trayItem(present(ServiceMode::proxy, t)).isChecked());
    EXPECT_FALSE(app.trayItem(present(ServiceMode::systemProxy, t)).isChecked());

    app.click(t.settings.general.locale());
    app.click(localeName(AppLocale::de));
    const Translations german(AppLocale::de);
    app.runUntilShown(german.intro.start());
    app.host().hide();
    app.trayItem(german.tray.dashboard()).trigger();
    EXPECT_TRUE(app.host().isVisible());
}

// As when the monitor that it was on has been unplugged while it was in the tray.
TEST_F(Shell, TheTrayBringsTheWindowBackOntoAScreen) {
    AppRun app(world);
    app.passGate();
    const QRect area = app.host().screen()->availableGeometry();
    const QMargins frame = app.window().frame();
    const QRect onScreen(area.topLeft() + QPoint(frame.left(), frame.top()) + QPoint(20, 20), ui::minimumWindowSize);
    app.host().setGeometry(onScreen);
    app.host().hide();
    app.trayItem(t.tray.dashboard()).trigger();
    EXPECT_EQ(app.host().geometry(), onScreen);

    app.host().hide();
    app.host().move(area.right() + 500, area.bottom() + 500);
    app.trayItem(t.tray.dashboard()).trigger();
    EXPECT_TRUE(area.contains(app.host().geometry().marginsAdded(frame))) << app.host().x() << ',' << app.host().y();
    EXPECT_EQ(app.host().size(), ui::minimumWindowSize);
}

// On a laptop of 1280 x 800 with its taskbar, where the window opened at 100 %, the system tells of a change while the
// window shows: the window and its least size yield to what is left of the screen, frame and all.
TEST_F(Shell, TheShownWindowFitsItselfAgainWhenItsScreenChanges) {
    const QRect atFirst(0, 0, 1280, 760);
    const QRect at150(0, 0, 853, 493);
    const QRect tallTaskbar(0, 0, 1280, 600);
    struct Change {
        const char* what;
        QRect area;
        std::function<void(QWindow&)> tell;
        /// Whether the screen is lower than the smallest window with its frame.
        bool yields;
    };
    const Change changes[] = {
        {"the scale goes to 150 %", at150,
         [](QWindow& window) { emit window.screen()->logicalDotsPerInchChanged(144); }, true},
        {"the pixels' size changes", at150,
         [](QWindow& window) { emit window.screen()->physicalDotsPerInchChanged(144); }, true},
        {"it has gone onto another screen", at150, [](QWindow& window) { emit window.screenChanged(window.screen()); },
         true},
        {"the taskbar grows, leaving room for the smallest window", tallTaskbar,
         [&](QWindow& window) { emit window.screen()->availableGeometryChanged(tallTaskbar); }, false},
    };
    for (const Change& change : changes) {
        SCOPED_TRACE(change.what);
        std::vector<ScreenArea> areas = {atFirst};
        AppRun app(world, {.prepare = [&](Container& container) {
                       container.overrideWithValue(screenAreasProvider, [&areas] { return areas; });
                   }});
        app.passGate();
        const QMargins frame = app.window().frame();
        areas = {change.area};
        change.tell(*app.host().windowHandle());
        settle();
        const QRect placed = app.host().geometry().marginsAdded(frame);
        EXPECT_TRUE(change.area.contains(placed)) << placed.x() << ',' << placed.y();
        EXPECT_EQ(placed.height(), change.area.height());
        if (change.yields) {
            EXPECT_EQ(placed.width(), change.area.width());
            EXPECT_EQ(app.host().minimumSize().grownBy(frame).height(), change.area.height());
            EXPECT_EQ(app.host().minimumWidth(), ui::minimumWindowSize.width());
        } else {
            EXPECT_EQ(app.host().width(), ui::defaultWindowSize.width());
            EXPECT_EQ(app.host().minimumSize(), ui::minimumWindowSize);
        }
    }
}

// The user drags the window by its title bar from a monitor onto a laptop of 1280 x 800 at 150 % beside it. The system
// tells of the laptop as soon as most of the window is across, while the user still holds it: the window stays under
// the pointer until the user lets go, and then fits the laptop. Dragged back, it has its size again; put down across
// two screens and wholly on them, it stays there, also where the screen on the left is at 150 %.
TEST_F(Shell, TheShownWindowWaitsForTheUserToLetGoBeforeItFitsItsScreen) {
    const QRect monitor(0, 0, 1920, 1040);
    const QRect low(1920, 0, 853, 493);
    std::vector<ScreenArea> areas = {monitor, low};
    std::function<void(bool)> tellMoving;
    AppRun app(world, {.prepare = [&](Container& container) {
                   container.overrideWithValue(screenAreasProvider, [&areas] { return areas; });
                   container.overrideWithValue(windowMoveWatchProvider,
                                               [&tellMoving](quintptr, std::function<void(bool)> changed) {
                                                   tellMoving = std::move(changed);
                                                   return std::unique_ptr<platform::WindowMoveWatch>();
                                               });
               }});
    app.passGate();
    ASSERT_TRUE(tellMoving);
    const QMargins frame = app.window().frame();
    // Where the user puts the window down is the place of its frame.
    const auto placed = [&] { return QRect(app.host().pos(), app.host().size()); };
    const auto dragTo = [&](QPoint place) {
        const QSize held = app.host().size();
        tellMoving(true);
        app.host().move(place);
        QWindow& handle = *app.host().windowHandle();
        emit handle.screenChanged(handle.screen());
        settle();
        EXPECT_EQ(placed(), QRect(place, held)) << "while the user holds it";
        tellMoving(false);
        settle();
        return placed();
    };
    ASSERT_EQ(app.host().size(), ui::defaultWindowSize);

    dragTo({1700, 100});
    const QRect onLow = app.host().geometry().marginsAdded(frame);
    EXPECT_TRUE(low.contains(onLow)) << onLow.x() << ',' << onLow.y() << ' ' << onLow.width() << 'x' << onLow.height();
    EXPECT_EQ(onLow.height(), low.height());

    EXPECT_EQ(dragTo({300, 100}), QRect(QPoint(300, 100), ui::defaultWindowSize));
    EXPECT_EQ(app.host().minimumSize(), ui::minimumWindowSize);

    // Made narrower by the user on the laptop, it keeps the user's width, and has back the height the laptop took.
    dragTo({1700, 100});
    app.host().resize(600, app.host().height());
    EXPECT_EQ(dragTo({300, 100}), QRect(300, 100, 600, ui::defaultWindowSize.height()));

    areas = {monitor, monitor.translated(1920, 0)};
    app.host().resize(ui::defaultWindowSize);
    EXPECT_EQ(dragTo({1500, 100}), QRect(QPoint(1500, 100), ui::defaultWindowSize));

    // Across a laptop at 150 % and a monitor to its right, which in Qt's pixels begins 640 px after the laptop ends.
    areas = {ScreenArea({0, 0, 1280, 688}, 1.5), ScreenArea({1920, 0, 1920, 1040}, 1)};
    app.host().resize(ui::minimumWindowSize);
    EXPECT_EQ(dragTo({1100, 40}), QRect(QPoint(1100, 40), ui::minimumWindowSize));
}

// The monitor that it was on was unplugged while the window was minimised.
TEST_F(Shell, AMinimisedWindowFitsItsScreenWhenItIsRestored) {
    const QRect monitor(0, 0, 1920, 1040);
    std::vector<ScreenArea> areas = {monitor, monitor.translated(1920, 0)};
    AppRun app(world, {.prepare = [&](Container& container) {
                   container.overrideWithValue(screenAreasProvider, [&areas] { return areas; });
               }});
    app.passGate();
    app.host().move(2200, 100);
    app.host().showMinimized();
    settle();
    areas = {monitor};
    QWindow& handle = *app.host().windowHandle();
    emit handle.screenChanged(handle.screen());
    settle();
    app.host().showNormal();
    settle();
    const QRect placed = app.host().geometry().marginsAdded(app.window().frame());
    EXPECT_TRUE(monitor.contains(placed)) << placed.x() << ',' << placed.y();
    EXPECT_EQ(app.host().size(), ui::defaultWindowSize);
}

// A maximised window is the system's to place, also when its screen changes and when it comes back.
TEST_F(Shell, AMaximisedWindowIsLeftAsTheSystemHasIt) {
    std::vector<ScreenArea> areas = {QRect(0, 0, 1920, 1040)};
    AppRun app(world, {.prepare = [&](Container& container) {
                   container.overrideWithValue(screenAreasProvider, [&areas] { return areas; });
               }});
    app.passGate();
    app.host().showMaximized();
    settle();
    const QRect maximised = app.host().geometry();
    areas = {ScreenArea({0, 0, 853, 493}, 1.5)};
    QWindow& handle = *app.host().windowHandle();
    emit handle.screenChanged(handle.screen());
    settle();
    EXPECT_TRUE(app.host().isMaximized());
    EXPECT_EQ(app.host().geometry(), maximised) << "when its screen changes";

    app.host().setWindowState(Qt::WindowMaximized | Qt::WindowMinimized);
    settle();
    app.host().setWindowState(Qt::WindowMaximized);
    settle();
    EXPECT_TRUE(app.host().isMaximized());
    EXPECT_EQ(app.host().geometry(), maximised) << "when it is restored";

    app.host().hide();
    app.trayItem(t.tray.dashboard()).trigger();
    settle();
    EXPECT_TRUE(app.host().isMaximized());
    EXPECT_EQ(app.host().geometry(), maximised) << "back from the tray";
}

TEST_F(Shell, ASecondStartRaisesTheWindowAndNoLinkGetsPastTheIntro) {
    AppRun app(world, {.showIntro = true, .link = "zizuvidezez://"});
    app.passGate();
    app.host().hide();
    Router& router = *app.container().read(routerProvider);
    QStringList shown;
    const Subscription watching = router.onChange([&] { shown << router.location().path; });
    app.secondStart("zizuvidezez://auth/verified");
    app.runUntil([&] { return !shown.isEmpty(); });
    EXPECT_THAT(shown, testing::Each(QString("/intro")));
    EXPECT_EQ(app.location(), "/intro");
    EXPECT_TRUE(app.host().isVisible());
}

TEST_F(Shell, ALinkHandedOverAtTheGateOpensOnceTheShellIsUp) {
    world.setFault(Fault::refuse);
    AppRun app(world, {.link = "zizuvidezez://about"});
    app.runUntilShown(t.bootstrap.screen.noInternet());
    app.secondStart("zizuvidezez://settings");
    app.secondStart(R"(C:\Users\ann\Downloads\notes.txt)");
    app.secondStart();

    world.setFault(Fault::none);
    app.press(Qt::Key_Return);
    app.passGate();
    app.runUntil([&] { return app.location() == "/settings"; });
    EXPECT_TRUE(app.shows(t.settings.general.sectionTitle()));
}

// On a first start the intro comes first, and the link after it.
TEST_F(Shell, ALinkHandedOverAtTheGateOnAFirstStartOpensAfterTheIntro) {
    world.setFault(Fault::refuse);
    AppRun app(world, {.showIntro = true});
    app.runUntilShown(t.bootstrap.screen.noInternet());
    app.secondStart("zizuvidezez://login");

    world.setFault(Fault::none);
    app.press(Qt::Key_Return);
    app.passGate();
    app.runUntilShown(t.intro.start());
    EXPECT_EQ(app.location(), "/intro");
    app.click(t.intro.start());
    app.runUntil([&] { return app.location() == "/login"; });
    EXPECT_TRUE(app.shows(t.auth.login.email()));
}

TEST_F(Shell, TheAccountDestinationLeadsToTheSignInOrTheProfile) {
    world.service.backend.accounts.add({.email = annEmail, .password = annPassword, .name = "Ann"});
    AppRun app(world);
    app.reachHome();
    EXPECT_FALSE(app.shows(t.nav.account()));
    app.click(t.nav.login());
    EXPECT_EQ(app.location(), "/login");
    app.fill(t.auth.login.email(), annEmail);
    app.fill(t.auth.register_.password(), annPassword);
    app.click("#submit");
    app.runUntil([&] { return app.location() == "/profile"; });

    EXPECT_FALSE(app.shows(t.nav.login()));
    app.click(t.nav.home());
    EXPECT_EQ(app.location(), "/");
    app.click(t.nav.account());
    EXPECT_EQ(app.location(), "/profile");
}

TEST_F(Shell, TheLinkOfTheConfirmationMailShowsTheAccountReadAgain) {
    const QString annId = world.service.backend.accounts.add({.email = annEmail, .password = annPassword}).id;
    AppRun app(world);
    app.reachHome();
    await(app.container().notifier(currentUserProvider).login(annEmail, annPassword));
    world.service.backend.accounts.find(annId)->emailVerification = true;

    app.secondStart("zizuvidezez://auth/verified");
    app.runUntil([&] { return app.location() == "/profile"; });
    app.runUntil([&] { return app.container().read(currentUserProvider).valueOr(std::nullopt)->emailVerification; });
}

TEST_F(Shell, AfterTheStartANewerReleaseIsOfferedAndThenWaitsOnTheHomePage) {
    world.service.backend.database.put("app_versions", "windows",
                                       {{"latestVersionName", "9.0.0"},
                                        {"latestVersionCode", 900000},
                                        {"updateUrl", "https://downloads.example.test/setup.exe"}});
    {
        AppRun app(world);
        app.reachHome();
        app.runUntilShown(t.appUpdate.dialogTitle());
        app.click(t.appUpdate.laterBtnTxt());
        EXPECT_FALSE(app.hasModal());
        app.click(t.appUpdate.updateNowBtnTxt());
        app.runUntilShown(t.appUpdate.dialogTitle());
    }
    const QString releases = "/v1/databases/{db}/collections/app_versions/*";
    const qsizetype checksBefore = world.service.backend.requests("GET", releases).size();
    EXPECT_GT(checksBefore, 0);
    // Neither when the user has turned it off nor without the backend.
    for (const bool offline : {false, true}) {
        await(PreferencesStore::open()->setBool("auto_check_for_updates", offline));
        world.service.setFault(offline ? Fault::refuse : Fault::none);
        AppRun app(world);
        if (offline) {
            app.runUntilShown(t.bootstrap.errors.connectionFailed());
            app.click(t.bootstrap.screen.skipOffline());
        }
        app.reachHome();
        EXPECT_FALSE(app.hasModal());
    }
    EXPECT_EQ(world.service.backend.requests("GET", releases).size(), checksBefore);
}

TEST_F(Shell, TheChatKeepsItsBoxesInTheAppsOwnFolder) {
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    writeFile(documents + "/chatwoot_messages.qzbox", "an older version's");
    AppRun app(world);
    EXPECT_EQ(SupportChatStorage::location(), applicationSupportFolder() + "/chatwoot");
    EXPECT_EQ(readFile(SupportChatStorage::location() + "/chatwoot_messages.qzbox"), "an older version's");
    EXPECT_FALSE(QFileInfo::exists(documents + "/chatwoot_messages.qzbox"));
}

TEST_F(Shell, TheIntroLetsTheUserInWhenNothingCanBeSaved) {
    AppRun app(world, {.showIntro = true});
    app.passGate();
    const BlockedWrites fullDisk(PreferencesStore::defaultPath());
    app.click(t.intro.start());
    app.runUntilShown(germany);
}

TEST(AutoStart, FollowsTheSystemsEntry) {
    const platform::RegistryKey run{platform::RegistryRoot::currentUser,
                                    R"(Software\Microsoft\Windows\CurrentVersion\Run)"};
    const auto atNextStart = [] {
        TestContainer container;
        const FakeSystem system(container);
        return await(container.future(autoStartNotifierProvider));
    };
    platform::writeRegistryText(run, "ZizuvideZEZ", R"("another copy.exe")");
    EXPECT_FALSE(atNextStart());

    TestContainer container;
    const FakeSystem system(container);
    await(container.notifier(autoStartNotifierProvider).enable());
    EXPECT_TRUE(container.read(autoStartNotifierProvider).value());
    EXPECT_EQ(platform::readRegistryText(run, "ZizuvideZEZ"), R"("app.exe")");
    EXPECT_TRUE(atNextStart());

    await(container.notifier(autoStartNotifierProvider).disable());
    EXPECT_EQ(platform::readRegistryText(run, "ZizuvideZEZ"), std::nullopt);
}

} // namespace
} // namespace zz::test
