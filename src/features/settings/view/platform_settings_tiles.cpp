#include "features/settings/view/platform_settings_tiles.h"

#include "core/app_info/app_info.h"
#include "core/notification/in_app_notification_controller.h"
#include "core/preferences/general_preferences.h"
#include "core/widget/kit.h"
#include "core/widget/settings_dialogs.h"
#include "features/settings/notifier/platform_settings_notifiers.h"

namespace zz {

using namespace ui;

namespace {

/// That of the page around it, which cannot leave a gap for a group that shows nothing.
constexpr int pageGap = 12;

} // namespace

Node PlatformSettingsTiles::build() {
    // Watched so that they are built and kept current; no tile of this platform shows them.
    watch(isTvDeviceProvider);
    watch(ignoreBatteryOptimizationsProvider);
    watch(autostartSettingsProvider);
    watch(Preferences::autostartHintShown);

    // A check again after an apply keeps the value before it, so the section does not blink.
    const AsyncValue<bool> exempted = watch(microsoftStoreLoopbackFixProvider);
    if (!exempted.hasValue() || exempted.hasError() || exempted.value())
        return {};
    const auto& t = texts().settings;
    return column({SettingsSection(t.recommendations.sectionTitle()),
                   tileCard({tile(t.general.fixMicrosoftStore(), [this] { return fixMicrosoftStore(); })
                                 .subtitle(t.general.fixMicrosoftStoreMsg())
                                 .icon(Icon::storefront)}),
                   SettingsDivider()})
        .gap(pageGap)
        .padding(0, 0, 0, pageGap);
}

Task<> PlatformSettingsTiles::fixMicrosoftStore() {
    // Ends here, with no toast, if the page is left meanwhile. A powershell that cannot start fails the apply, which
    // takes its error, without a toast, to the handler of uncaught errors.
    const bool applied = co_await notifier(microsoftStoreLoopbackFixProvider).apply();
    const auto& t = texts().settings.general;
    if (applied)
        CustomToast{t.fixMicrosoftStoreSuccess(), AlertType::success}.show(this);
    else
        CustomToast{t.fixMicrosoftStoreFailure(), AlertType::error, InAppNotificationController::errorToastDuration}
            .show(this);
}

} // namespace zz
