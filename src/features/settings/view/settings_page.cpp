#include "features/settings/view/settings_page.h"

#include "core/widget/kit.h"
#include "core/widget/settings_dialogs.h"
#include "features/settings/data/clear_all_data.h"
#include "features/settings/view/advanced_setting_tiles.h"
#include "features/settings/view/general_setting_tiles.h"
#include "features/settings/view/platform_settings_tiles.h"

namespace zz {

using namespace ui;

Node SettingsOverviewPage::build() {
    const auto& t = texts().settings;
    const Node resetButton =
        iconButton(Icon::settingsBackupRestore, t.resetAll.tooltip(), [this] { return confirmReset(); });
    const Node clearAll = tileCard({tile(t.clearAll.title(), [this] { return confirmClearAll(); })
                                        .subtitle(t.clearAll.subtitle())
                                        .icon(Icon::deleteForever)
                                        .tone(Tone::error)});
    return page(NestedAppBar(t.pageTitle(), {resetButton}),
                {// No gap below the platform's group while it shows nothing.
                 column({view<PlatformSettingsTiles>(), SettingsSection(t.general.sectionTitle())}).gap(0),
                 view<GeneralSettingTiles>(), SettingsDivider(), SettingsSection(t.advanced.sectionTitle()),
                 view<AdvancedSettingTiles>(), SettingsDivider(), clearAll, space(gap::m)});
}

Task<> SettingsOverviewPage::confirmReset() {
    const Translations& t = texts();
    const Confirmation question{.title = t.settings.resetAll.dialogTitle(),
                                .message = t.settings.resetAll.dialogMsg(),
                                .confirm = t.settings.resetAll.confirm(),
                                .cancel = t.account.cancel()};
    if (co_await showConfirmationDialog(this, question))
        detach(resetAllSettingsAndRestart(scope()), "resetting the settings");
}

Task<> SettingsOverviewPage::confirmClearAll() {
    const Translations& t = texts();
    const Confirmation question{.title = t.settings.clearAll.dialogTitle(),
                                .message = t.settings.clearAll.dialogMsg(),
                                .confirm = t.settings.clearAll.confirm(),
                                .cancel = t.account.cancel(),
                                .tone = Tone::error};
    if (co_await showConfirmationDialog(this, question))
        detach(clearAllDataAndRestart(scope(), Tunnel::disconnect), "clearing all data");
}

} // namespace zz
