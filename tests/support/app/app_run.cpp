#include "support/app/app_run.h"

#include "app/tray.h"
#include "async/background.h"
#include "async/jobs.h"
#include "core/directories/app_directories.h"
#include "core/localization/locale_preferences.h"
#include "core/preferences/preferences_store.h"
#include "core/router/router.h"
#include "core/settings/process_settings.h"
#include "core/storage/secure_storage.h"
#include "core/theme/motion.h"
#include "core/widget/focus.h"
#include "features/auth/notifier/current_user.h"
#include "features/notice/notifier/notice_document_notifier.h"
#include "features/server/notifier/server_list_notifier.h"
#include "features/window/view/main_window.h"
#include "net/connection.h"
#include "support/environment.h"
#include "support/waiting.h"

#include <gtest/gtest.h>

namespace zz::test {
namespace {

constexpr Duration longestPause = 500ms;

Task<> seedPreferences(AppOptions options) {
    const auto preferences = PreferencesStore::open();
    if (!preferences->contains(localePreferenceKey))
        co_await preferences->setString(localePreferenceKey, languageCode(options.variant.locale));
    if (!options.showIntro)
        co_await preferences->setBool("intro_completed", true);
}

/// The process keeps one preferences store and one secure store per path, so opening others makes the next run read
/// its own from the disk, open, as a new process would find them after a wipe closed them.
void forgetLoadedStores() {
    const TemporaryHome elsewhere;
    PreferencesStore::open();
    SecureStorage::shared();
}

QAction* findItem(const QMenu& menu, const QString& text) {
    for (QAction* item : menu.actions()) {
        if (item->text() == text)
            return item;
        if (QAction* inner = item->menu() ? findItem(*item->menu(), text) : nullptr)
            return inner;
    }
    return nullptr;
}

QString noticeKeyFolder() {
    return homePath("notice-keys");
}

} // namespace

sandbox::ServiceAccess shareWorld(sandbox::DemoWorld& world) {
    world.noticePublisher.writeKeys(noticeKeyFolder());
    return world.service.access();
}

AppProcessStandIn::AppProcessStandIn(sandbox::DemoWorld& world, const AppOptions& options)
    : AppProcessStandIn(shareWorld(world), options) {
    service_ = &world.service;
}

AppProcessStandIn::AppProcessStandIn(const sandbox::ServiceAccess& access, const AppOptions& options) : seams_(access) {
    setProcessSettings(access.settings);
    ui::setMotionEnabled(false);
    ui::setKeyboardInUse(false);
    // Another process may have changed the file since this one last loaded it.
    forgetLoadedStores();
    std::ignore = await(attempt(seedPreferences(options)));
    forgetLoadedStores();

    const QString noticeKeys = noticeKeyFolder();
    const auto prepare = [&](Container& container) {
        container.overrideWithValue(randomProvider, &random);
        container.overrideWithValue(secureRandomProvider, &random);
        container.overrideWithValue(noticeKeyFolderProvider, noticeKeys);
        system_.emplace(container);
        core_.emplace(container, SandboxCore::Init::leftToTheTest);
        if (!options.screens.empty())
            container.overrideWithValue(screenAreasProvider, [screens = options.screens] { return screens; });
        if (options.prepare)
            options.prepare(container);
        // The app has just sent these to its log, where no test would notice them.
        setUnhandledErrorHandler([](const QString& what, const ErrorPtr& error) {
            ADD_FAILURE() << "unhandled error in " << what.toStdString() << ": " << errorText(error).toStdString();
        });
    };
    const LinkSource links{[link = options.link] { return link; }, laterStarts_.stream()};
    app_ = await(
        lazyBootstrap({.links = links, .clock = &clock, .prepare = prepare, .startWarnings = options.startWarnings}));
    if (options.screens.empty())
        window().resize(options.variant.size);
    window().activateWindow();
}

AppProcessStandIn::~AppProcessStandIn() {
    (*core_)->release();
    // A request that the service holds would otherwise outlive the app, waiting for an answer or a clock.
    waitUntil([this] {
        if (service_)
            service_->dropConnections();
        return net::callsUnderWay() == 0 && !hasBackgroundWork() && !runPostedJobs();
    });
    settleBackground();
    app_.reset();
    settleBackground();
    Logger::install(nullptr, LoggerLevel::off);
    qInstallMessageHandler(nullptr);
    bootT = Translations();
    applyDateLocale(AppLocale::en);
}

AppRun::AppRun(sandbox::DemoWorld& world, const AppOptions& options)
    : AppProcessStandIn(world, options), Driver(window()) {}

AppRun::AppRun(const sandbox::ServiceAccess& access, const AppOptions& options)
    : AppProcessStandIn(access, options), Driver(window()) {}

void AppRun::runUntil(const std::function<bool()>& condition, std::source_location where) {
    const auto step = [&] {
        if (condition())
            return true;
        if (const auto next = clock.nextTimer(); next && *next <= longestPause)
            clock.advance(*next);
        return false;
    };
    waitUntil(step, where);
}

void AppRun::runUntilShown(const QString& text) {
    try {
        runUntil([&] { return shows(text) || messages().contains(text); });
    } catch (const Error&) {
        throw Error("\"" + text + "\" never appeared; the window shows: " + texts().join(" | "));
    }
}

void AppRun::passGate() {
    runUntil([this] { return container().read(bootStateProvider).statusOf(BootRow::startUi) == BootStatus::done; });
    settle();
}

void AppRun::reachHome() {
    passGate();
    runUntil([this] { return !container().read(serverListProvider).isLoading(); });
    settle();
}

void AppRun::endSessionCheck() {
    runUntil([this] { return !container().read(currentUserProvider).isLoading(); });
}

void AppRun::connect() {
    click("#connect");
    runUntilShown(t().connection.connected());
}

QString AppRun::location() const {
    settle();
    return container().read(routerProvider)->location().toString();
}

QSystemTrayIcon& AppRun::tray() const {
    settle();
    return container().read(systemTrayProvider)->icon();
}

QAction& AppRun::trayItem(const QString& text) const {
    if (QAction* item = findItem(*tray().contextMenu(), text))
        return *item;
    throw Error("the tray has no item \"" + text + '"');
}

QString AppRun::supportFile(const QString& name) const {
    return QString::fromUtf8(readFile(applicationSupportFolder() + '/' + name));
}

} // namespace zz::test
