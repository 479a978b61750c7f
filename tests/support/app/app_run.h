/// The whole app, started as `main` starts it, against the demo world and the stand-in core.
///
///     sandbox::DemoWorld world;
///     {
///         AppRun app(world);
///         app.reachHome();
///         app.connect();
///     }
///     AppRun again(world);                  // a restart: the same home and the same backend
///
/// A process of its own on the same home, such as a test's child, reaches the world through `shareWorld(world)`, which
/// it gets as JSON: `AppRun app(ServiceAccess::fromJson(json))`.
#pragma once

#include "app/app.h"
#include "features/window/window_placement.h"
#include "sandbox/demo/demo_world.h"
#include "sandbox/seams/service_seams.h"
#include "support/backend/backend_installs.h"
#include "support/core/fake_system.h"
#include "support/singbox/sandbox_core.h"
#include "support/test_container.h"
#include "support/ui/driver.h"
#include "support/ui/scene.h"

#include <source_location>

class QAction;
class QSystemTrayIcon;

namespace zz::test {

struct AppOptions {
    Variant variant = {};
    /// Otherwise the intro is marked as completed beforehand, unless the folder cannot be written.
    bool showIntro = false;
    /// The link on the command line.
    QString link = {};
    std::function<void(Container&)> prepare = {};
    /// As `main` gives them.
    QStringList startWarnings = {};
    /// The screens' free areas and scales, the primary's first. With some, the window keeps where the app placed it
    /// there; otherwise it has the size of the variant.
    std::vector<ScreenArea> screens = {};
};

/// What a process on this home needs to reach `world`. Puts the notice keys where the app of that process looks.
sandbox::ServiceAccess shareWorld(sandbox::DemoWorld& world);

/// What stands in for the process. A base of its own, so that the window exists before the driver.
class AppProcessStandIn : public TestAmbient {
public:
    Container& container() const { return app_->container(); }
    FakeSystem& system() { return *system_; }
    SandboxCore& core() { return *core_; }

    /// The user starts the program again, or opens a link.
    void secondStart(const QString& link = {}) const { laterStarts_.add(link); }

    MainWindow& window() const { return app_->window(); }

protected:
    AppProcessStandIn(sandbox::DemoWorld& world, const AppOptions& options);
    /// The world lives in another process, which gave `access` through `shareWorld`.
    AppProcessStandIn(const sandbox::ServiceAccess& access, const AppOptions& options);
    ~AppProcessStandIn();

private:
    /// None when the world lives in another process.
    sandbox::LocalService* service_ = nullptr;
    BackendInstalls installs_;
    sandbox::ServiceSeams seams_;
    StreamController<QString> laterStarts_;
    std::optional<FakeSystem> system_;
    std::optional<SandboxCore> core_;
    std::shared_ptr<App> app_;
};

/// It begins at the boot gate. Destroying it is like killing the process once its writes have ended.
class AppRun : public AppProcessStandIn, public Driver {
public:
    explicit AppRun(sandbox::DemoWorld& world, const AppOptions& options = {});
    explicit AppRun(const sandbox::ServiceAccess& access, const AppOptions& options = {});

    /// Runs the event loop and lets the app's short pauses (up to half a second) pass. Time-outs and polls come only
    /// with `clock.advance`.
    void runUntil(const std::function<bool()>& condition, std::source_location where = std::source_location::current());
    /// The same until `text` is among the texts or the messages.
    void runUntilShown(const QString& text);

    /// Until the gate has given way to the shell.
    void passGate();
    /// Until the home page has its servers.
    void reachHome();
    /// Until the start's check of the stored session has ended, which may be after the home page is reached. On a
    /// stale session it signs out, which writes the secure store.
    void endSessionCheck();
    /// Presses the home page's button and waits for the tunnel.
    void connect();

    QString location() const;
    QSystemTrayIcon& tray() const;
    /// Also in a submenu. Throws if there is none.
    QAction& trayItem(const QString& text) const;
    /// A file of the application-support folder, such as "app.log".
    QString supportFile(const QString& name) const;
};

} // namespace zz::test
