#include "core/widget/locale_pref_tile.h"

#include "async/jobs.h"
#include "core/localization/locale_preferences.h"
#include "core/widget/kit.h"
#include "support/core/store_container.h"
#include "support/ui/test_window.h"
#include "support/waiting.h"

#include <gtest/gtest.h>

namespace zz::test {
namespace {

TEST(LocalePrefTile, AChoiceThatCannotBeStoredHoldsForTheRunAndIsReported) {
    StoreContainer app;
    TestWindow window(app);
    window.show(ui::page({}, {ui::tileCard({ui::view<LocalePrefTile>()})}));
    QStringList reported;
    const UnhandledErrorHandler previous = setUnhandledErrorHandler(
        [&reported](const QString&, const ErrorPtr& error) { reported.append(errorText(error)); });
    {
        const BlockedWrites blocked(PreferencesStore::defaultPath());
        window.click(window.t().settings.general.locale());
        window.click(localeName(AppLocale::ja));
        settleBackground();
    }
    setUnhandledErrorHandler(previous);

    EXPECT_EQ(reported.size(), 1);
    EXPECT_TRUE(window.shows(Translations(AppLocale::ja).settings.general.locale()));
    EXPECT_TRUE(window.shows(localeName(AppLocale::ja)));
    EXPECT_EQ(preferencesOnDisk()->getString("locale"), std::nullopt);
}

} // namespace
} // namespace zz::test
