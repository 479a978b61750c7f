#include "app/boot/bootstrap_gate.h"
#include "core/widget/kit.h"
#include "core/widget/scroll_panel.h"
#include "support/test_container.h"
#include "support/ui/scene.h"
#include "support/ui/test_window.h"
#include "support/waiting.h"

#include <gtest/gtest.h>

namespace zz::test {
namespace {

using Kind = BootBlock::Kind;

/// Where the start usually is: the network checked, one stage failed, the next one running, a step skipped earlier.
BootState halfway() {
    BootState state;
    for (int row = 0; row < bootRowCount; ++row)
        state.rows.at(row) = row < std::to_underlying(BootRow::ipStage) ? BootStatus::done : BootStatus::pending;
    state.rows.at(std::to_underlying(BootRow::ipStage)) = BootStatus::failed;
    state.rows.at(std::to_underlying(BootRow::cdnStage)) = BootStatus::skipped;
    state.rows.at(std::to_underlying(BootRow::apiStage)) = BootStatus::running;
    return state;
}

/// Every screen of the gate, each block with the longest message it is given.
std::vector<BootState> everyScreen() {
    const auto& t = bootT.bootstrap;
    std::vector<BootState> screens{halfway()};
    for (const BootBlock& block :
         {BootBlock{Kind::systemProxy}, BootBlock{Kind::noInternet, t.noInternetBlock.message()},
          BootBlock{Kind::noInternetThroughVpn, t.noInternetBlock.foreignVpnMessage()},
          BootBlock{Kind::netError, t.errors.certificateRejected()},
          BootBlock{Kind::stepError, t.errors.certificateRejected(), BootRow::filterRules},
          BootBlock{Kind::fatal, t.errors.certificateRejected()}}) {
        BootState state = halfway();
        state.block = block;
        screens.push_back(state);
    }
    return screens;
}

// The gate is the first thing that a user sees, in the window's first size; it has room for all it shows.
TEST(FirstScreen, FitsTheWindowWithoutScrollingInEveryLocaleAndTheme) {
    for (const AppLocale locale : appLocales) {
        SCOPED_TRACE(languageCode(locale).toStdString());
        bootT = Translations(locale);
        TestContainer app;
        TestWindow window(app, {.locale = locale});
        app.set(bootStateProvider, halfway());
        window.show(ui::view<BootstrapGate>(nullptr));
        for (const BootState& screen : everyScreen()) {
            app.set(bootStateProvider, screen);
            settle();
            saveScreenshots("first-screen-" +
                                QString::number(screen.block ? std::to_underlying(screen.block->kind) : 9),
                            window.host());
            for (const AppThemeMode theme : {AppThemeMode::light, AppThemeMode::dark}) {
                window.host().setThemeMode(theme);
                for (const QString& fault : window.audit())
                    ADD_FAILURE() << (screen.block ? std::to_underlying(screen.block->kind) : -1) << ": "
                                  << fault.toStdString();
                for (const QWidget* widget : window.host().findChildren<QWidget*>()) {
                    const auto* panel = dynamic_cast<const ui::ScrollPanel*>(widget);
                    EXPECT_FALSE(panel && panel->isVisible() && panel->canScroll())
                        << (screen.block ? std::to_underlying(screen.block->kind) : -1) << ": overflows by "
                        << panel->overflow() << " px";
                }
            }
        }
    }
    bootT = Translations();
}

} // namespace
} // namespace zz::test
