/// The kit's dialogs, used with the keyboard alone.

#include "core/widget/kit.h"
#include "core/widget/settings_dialogs.h"
#include "support/test_container.h"
#include "support/ui/test_window.h"
#include "support/waiting.h"

#include <gmock/gmock.h>

namespace zz::test {
namespace {

using namespace ui;
using testing::ElementsAre;
using testing::Optional;

constexpr int mostPort = 65535;

ZZ_SCENE(kitKeyboard) {
    TestContainer app;
    TestWindow window(app, variant);
    const Translations& t = window.t();
    const SettingsButtonLabels labels = settingsButtonLabels(t);
    const QString port = t.config.mixedPort();
    std::optional<Task<std::optional<int>>> asked;
    const auto ask = [&] {
        asked.emplace(SettingsInputDialog<int>::show(
            window.host(), {.title = port,
                            .initialValue = 16960,
                            .parse = [](const QString& text) -> std::optional<int> {
                                const int number = text.toInt();
                                return number >= 1 && number <= mostPort ? std::optional(number) : std::nullopt;
                            },
                            .reset = [] {},
                            .refusal = t.config.refusedPort(),
                            .digitsOnly = true}));
    };
    window.show(column({filledButton("Ports", ask).autofocus()}));

    for (const AppThemeMode theme : {AppThemeMode::dark, AppThemeMode::light}) {
        SCOPED_TRACE(theme == AppThemeMode::dark ? "dark" : "light");
        window.host().setThemeMode(theme);
        // Saving the screenshots switches the theme.
        const auto snapshot = [&](const QString& name) {
            window.snapshot(name);
            window.host().setThemeMode(theme);
        };
        window.press(Qt::Key_Return);
        EXPECT_EQ(window.focused(), port);
        EXPECT_THAT(window.tabAround(), ElementsAre(labels.reset, labels.cancel, labels.ok));
        window.press(Qt::Key_Tab, Qt::ShiftModifier);
        EXPECT_EQ(window.focused(), labels.ok);
        window.expectFocusRing();
        window.press(Qt::Key_Tab, Qt::ShiftModifier);
        EXPECT_EQ(window.focused(), labels.cancel);
        window.expectFocusRing();
        snapshot("kit-keyboard-focus");

        // Enter in the field is OK: a refused value is said, and selected for the next try.
        window.press(Qt::Key_Tab);
        window.press(Qt::Key_Tab);
        window.type("99999");
        window.press(Qt::Key_Return);
        EXPECT_TRUE(window.hasModal());
        EXPECT_TRUE(window.shows(t.config.refusedPort()));
        EXPECT_EQ(window.focused(), port);
        EXPECT_EQ(window.selection(), "99999");
        snapshot("kit-keyboard-refused");
        window.type("8080");
        EXPECT_FALSE(window.shows(t.config.refusedPort())) << "gone with the next edit";
        window.press(Qt::Key_Return);
        EXPECT_FALSE(window.hasModal());
        EXPECT_THAT(await(*asked), Optional(8080));
        EXPECT_EQ(window.focused(), "Ports");

        window.press(Qt::Key_Return);
        window.press(Qt::Key_Escape);
        EXPECT_EQ(await(*asked), std::nullopt);

        // What cannot be undone opens on the way out of it.
        const auto leave = showConfirmationDialog(window.host(), {.title = t.account.logout(),
                                                                  .message = t.account.logoutConfirm(),
                                                                  .confirm = t.account.logoutBtn(),
                                                                  .cancel = t.account.cancel()});
        EXPECT_EQ(window.focused(), t.account.cancel());
        EXPECT_THAT(window.tabAround(), ElementsAre(t.account.logoutBtn()));
        window.expectFocusRing();
        window.press(Qt::Key_Tab);
        window.expectFocusRing();
        snapshot("kit-keyboard-confirmation");
        window.press(Qt::Key_Tab);
        window.press(Qt::Key_Return);
        EXPECT_FALSE(await(leave));
    }
}

} // namespace
} // namespace zz::test
