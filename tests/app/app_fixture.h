#pragma once

#include "core/localization/translations.h"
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
};

/// The server that the home page names below its button.
inline QString namedServer(const AppRun& app) {
    return nameOf(app.find("#server"));
}

inline BootStatus statusOf(const AppRun& app, BootRow row) {
    return app.container().read(bootStateProvider).statusOf(row);
}

} // namespace zz::test
