#include "core/preferences/config_options.h"
#include "core/widget/kit.h"
#include "core/widget/region_pref_tile.h"
#include "support/core/store_container.h"
#include "support/ui/test_window.h"
#include "support/waiting.h"

namespace zz {
namespace {

ZZ_SCENE(regionChoice) {
    test::StoreContainer app;
    test::TestWindow window(app, variant);
    window.show(ui::page({}, {ui::tileCard({ui::view<RegionPrefTile>()})}));
    const Translations t = window.t();
    const QString ownDns = "192.0.2.53";
    const auto open = [&] {
        test::await(app.notifier(ConfigOptions::directDnsAddress).update(ownDns));
        window.click(t.settings.general.region());
    };
    const auto dns = [&] { return test::settleBackground(), app.read(ConfigOptions::directDnsAddress); };

    open();
    EXPECT_TRUE(window.isChecked(present(Region::other, t)));
    window.snapshot("region_choice");
    window.press(Qt::Key_Escape);
    EXPECT_EQ(dns(), ownDns);

    open();
    window.click(present(Region::other, t));
    EXPECT_EQ(dns(), app.read(settingsProvider).core.directDns);

    open();
    window.click(present(Region::cn, t));
    EXPECT_EQ(dns(), app.read(settingsProvider).core.directDnsInChina);
    EXPECT_FALSE(window.hasModal());
    EXPECT_TRUE(window.shows(t.settings.general.regions.cn()));
    EXPECT_EQ(test::preferencesOnDisk()->getString("region"), "cn");
}

} // namespace
} // namespace zz
