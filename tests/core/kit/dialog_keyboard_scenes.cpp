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
    int resets = 0;
    std::optional<Task<std::optional<int>>> asked;
    const auto ask = [&] {
        asked.emplace(SettingsInputDialog<int>::show(
            window.host(), {.title = port,
                            .initialValue = 16960,
                            .parse = [](const QString& text) -> std::optional<int> {
                                const int number = text.toInt();
                                return number >= 1 && number <= mostPort ? std::optional(number) : std::nullopt;
                            },
                            .reset = [&resets] { ++resets; },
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
        // The field, then the buttons from the one that keeps the value to the one that throws it away, whichever
        // way the text runs; on screen they stand the other way round.
        window.press(Qt::Key_Return);
        EXPECT_EQ(window.focused(), port);
        EXPECT_THAT(window.tabAround(TestWindow::TabOrder::own), ElementsAre(labels.ok, labels.cancel, labels.reset));
        EXPECT_THAT(window.tabAround(TestWindow::TabOrder::own, true),
                    ElementsAre(labels.reset, labels.cancel, labels.ok));
        window.press(Qt::Key_Tab);
        EXPECT_EQ(window.focused(), labels.ok);
        window.expectFocusRing();
        window.press(Qt::Key_Tab);
        EXPECT_EQ(window.focused(), labels.cancel);
        window.expectFocusRing();
        snapshot("kit-keyboard-focus");

        // Tab and Enter keep what was typed.
        window.press(Qt::Key_Tab, Qt::ShiftModifier);
        window.press(Qt::Key_Tab, Qt::ShiftModifier);
        EXPECT_EQ(window.focused(), port);
        window.type("8080");
        window.press(Qt::Key_Tab);
        window.press(Qt::Key_Return);
        EXPECT_FALSE(window.hasModal());
        EXPECT_THAT(await(*asked), Optional(8080));
        EXPECT_EQ(window.focused(), "Ports");

        // Enter in the field only moves on to OK; OK on a refused value closes without one, and says nothing.
        window.press(Qt::Key_Return);
        window.press(Qt::Key_A, Qt::ControlModifier);
        window.type("99999");
        window.press(Qt::Key_Return);
        EXPECT_TRUE(window.hasModal());
        EXPECT_EQ(window.focused(), labels.ok);
        snapshot("kit-keyboard-enter");
        window.press(Qt::Key_Return);
        EXPECT_FALSE(window.hasModal());
        EXPECT_EQ(await(*asked), std::nullopt);
        EXPECT_TRUE(window.messages().isEmpty());
        EXPECT_EQ(resets, 0);

        // Back from the field is RESET.
        window.press(Qt::Key_Return);
        window.press(Qt::Key_Tab, Qt::ShiftModifier);
        EXPECT_EQ(window.focused(), labels.reset);
        window.press(Qt::Key_Space);
        EXPECT_EQ(await(*asked), std::nullopt);
        EXPECT_EQ(std::exchange(resets, 0), 1);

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
