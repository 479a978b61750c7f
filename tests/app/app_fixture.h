#pragma once

#include "core/localization/translations.h"
#include "features/server/notifier/server_list_notifier.h"
#include "support/app/app_run.h"
#include "support/printers.h"
#include "support/ui/widget_tree.h"
#include "support/waiting.h"

#include <gmock/gmock.h>

namespace zz::test {

inline const QString germany = "101: Germany, Frankfurt";
inline const QString finland = "103: Finland, Helsinki";

struct AppTest : testing::Test {
    sandbox::DemoWorld world;
    const Translations t;

    /// For an app started while the world refuses everything: the user goes past the gate as the app is, and the
    /// server list fails.
    void launchAsIs(AppRun& app) const {
        app.runUntilShown(t.bootstrap.screen.noInternet());
        app.click(t.bootstrap.launchAsIs());
        app.passGate();
        app.runUntil([&] { return app.container().read(serverListProvider).hasError(); });
    }
    /// The world answers again, and the user asks for the servers once more.
    void reloadOnceReachable(AppRun& app) {
        world.setFault(sandbox::Fault::none);
        app.click("#reload");
    }
};

/// The server that the home page names below its button.
inline QString namedServer(const AppRun& app) {
    return nameOf(app.find("#server"));
}

inline BootStatus statusOf(const AppRun& app, BootRow row) {
    return app.container().read(bootStateProvider).statusOf(row);
}

} // namespace zz::test
