#include "features/settings/view/settings_page.h"

#include "core/widget/kit.h"
#include "core/widget/settings_dialogs.h"
#include "features/settings/view/advanced_setting_tiles.h"
#include "features/settings/view/general_setting_tiles.h"

namespace zz {

using namespace ui;

Node SettingsOverviewPage::build() {
    const auto& t = texts().settings;
    return page(NestedAppBar(t.pageTitle()),
                {SettingsSection(t.general.sectionTitle()), view<GeneralSettingTiles>(), SettingsDivider(),
                 SettingsSection(t.advanced.sectionTitle()), view<AdvancedSettingTiles>(), space(gap::m)});
}

} // namespace zz
