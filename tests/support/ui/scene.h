/// Scenes are tests that run in English, German and Arabic, in the default and in the smallest window, or in the
/// smallest window only in the languages that ZZ_SCENE_LOCALES lists. Each `snapshot` audits the layout;
/// scripts/screenshots also has it saved. They live in files named *_scenes.cpp.
///
///     ZZ_SCENE(login) {
///         TestContainer app;
///         TestWindow window(app, variant);
///         window.showPage(ui::view<LoginPage>());
///         window.snapshot("login");
///     }
#pragma once

#include "core/widget/app_host.h"

#include <gtest/gtest.h>

namespace zz::test {

struct Variant {
    AppLocale locale = AppLocale::en;
    QSize size = ui::defaultWindowSize;
};

/// Runs `scene` once per variant, each time in a new home.
void runScene(const std::function<void(const Variant&)>& scene);

/// Saves the window into the folder that ZZ_SCREENSHOTS names; does nothing without one.
void saveScreenshots(const QString& name, ui::AppHost& host);

} // namespace zz::test

#define ZZ_SCENE(name)                                                                                                 \
    static void name##Scene(const zz::test::Variant& variant);                                                         \
    TEST(Scene, name) {                                                                                                \
        zz::test::runScene(name##Scene);                                                                               \
    }                                                                                                                  \
    static void name##Scene(const zz::test::Variant& variant)
