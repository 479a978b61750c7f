#include "features/settings/view/general_setting_tiles.h"

#include "core/preferences/config_options.h"
#include "core/preferences/general_preferences.h"
#include "core/theme/theme_preferences.h"
#include "core/widget/kit.h"
#include "core/widget/locale_pref_tile.h"
#include "core/widget/preference_rows.h"
#include "features/auto_start/auto_start_notifier.h"
#include "features/config_option/vpn_exceptions.h"
#include "features/settings/view/settings_paths.h"

namespace zz {

using namespace ui;

namespace {

Task<> resetDirectDns(Scope scope, Region) {
    return scope.notifier(ConfigOptions::directDnsAddress).reset();
}

} // namespace

Node GeneralSettingTiles::build() {
    const Translations& t = texts();
    const bool blockAds = watch(ConfigOptions::blockAds);
    const bool checksIp = watch(Preferences::autoCheckIp);
    const AsyncValue<bool> autoStart = watch(autoStartNotifierProvider);
    const Node line = divider(gap::m);

    const Node general = tileCard({
        view<LocalePrefTile>(),
        line,
        themeTile(),
        line,
        preferenceSwitch(*this, ConfigOptions::blockAds, t.config.blockAds()).icon(Icon::block),
        when(blockAds,
             [&] {
                 return preferenceSwitch(*this, ConfigOptions::blockAdsExtreme, t.config.blockAdsExtreme())
                     .subtitle(t.config.blockAdsExtremeMsg())
                     .icon(Icon::gppGood);
             }),
        line,
        preferenceSwitch(*this, Preferences::quitOnClose, t.settings.advanced.quitOnClose())
            .subtitle(t.settings.advanced.quitOnCloseMsg())
            .icon(Icon::exitToApp),
        line,
        preferenceSwitch(*this, Preferences::autoCheckIp, t.settings.general.autoIpCheck()).icon(Icon::public_),
        line,
        preferenceSwitch(*this, Preferences::showCountryFlagInTray, t.general.showCountryFlag())
            .subtitle(t.general.showCountryFlagMsg())
            .icon(Icon::flag)
            .enabled(checksIp),
        line,
        // Follows the system's entry, as read at the start; a refusal of the system leaves it as it was.
        switchTile(t.settings.general.autoStart(), autoStart.valueOr(false),
                   [this](bool on) {
                       auto& autoStart = notifier(autoStartNotifierProvider);
                       return on ? autoStart.enable() : autoStart.disable();
                   })
            .subtitle(t.settings.general.autoStartMsg())
            .icon(Icon::powerSettingsNew)
            .enabled(autoStart.hasValue()),
        line,
        preferenceSwitch(*this, Preferences::silentStart, t.settings.general.silentStart())
            .subtitle(t.settings.general.silentStartMsg())
            .icon(Icon::minimize),
        line,
        preferenceSwitch(*this, Preferences::autoCheckForUpdates, t.settings.general.autoCheckForUpdate())
            .subtitle(t.settings.general.autoCheckForUpdateMsg())
            .icon(Icon::update),
    });

    const Node route = tileCard({
        choicePreferenceWidget(ConfigOptions::region,
                               ChoiceRow<Region>{.title = t.settings.general.region(),
                                                 .icon = Icon::place,
                                                 .choices = {regions.begin(), regions.end()},
                                                 .present = [t](Region region) { return present(region, t); },
                                                 // So that the new region's own resolver applies.
                                                 .onChanged = resetDirectDns}),
        line,
        perAppProxyTile(),
        line,
        vpnExceptionsTile(),
        line,
        preferenceSwitch(*this, ConfigOptions::bypassLan, t.config.bypassLan()).icon(Icon::lan),
        line,
        // The entry itself refuses a blank address.
        valuePreferenceWidget(ConfigOptions::directDnsAddress,
                              ValueRow<QString>{.title = t.config.directDnsAddress(), .icon = Icon::dns}),
    });

    return column({general, SettingsDivider(), SettingsSection(t.config.section.route()), route}).gap(12);
}

Node GeneralSettingTiles::themeTile() {
    const Translations& t = texts();
    return tile(t.settings.general.themeMode(), [this] { return chooseTheme(); })
        .subtitle(present(watch(themePreferencesProvider), t))
        .icon(Icon::palette);
}

Node GeneralSettingTiles::perAppProxyTile() {
    const auto& t = texts().settings.network;
    const bool enabled = watch(Preferences::perAppProxyMode) != PerAppProxyMode::off;
    return tile(t.perAppProxyPageTitle(), [this, enabled] { return openPerAppProxy(enabled); })
        .subtitle(t.tileSubtitleEmpty())
        .icon(Icon::apps)
        .trailing(
            toggle(t.perAppProxyPageTitle(), enabled, [this, enabled](bool) { return switchPerAppProxy(enabled); }));
}

Node GeneralSettingTiles::vpnExceptionsTile() {
    const auto& t = texts().settings.vpnExceptions;
    const qsizetype direct = watch(VpnExceptions::items).size();
    const qsizetype throughVpn = watch(VpnExceptions::includeItems).size();
    const QString summary = direct == 0 && throughVpn == 0
                                ? t.tileSubtitleEmpty()
                                : t.tileSubtitleSummary(QString::number(throughVpn), QString::number(direct));
    return tile(t.pageTitle(), [this] { router().push(settingsPaths::vpnExceptions); })
        .subtitle(summary)
        .icon(Icon::callSplit)
        .chevron();
}

Task<> GeneralSettingTiles::chooseTheme() {
    const Translations& t = texts();
    QStringList names;
    for (const AppThemeMode mode : appThemeModes)
        names.append(present(mode, t));
    const auto current = std::ranges::find(appThemeModes, read(themePreferencesProvider)) - appThemeModes.begin();
    if (const auto chosen = co_await showChoiceDialog(this, t.settings.general.themeMode(), names, int(current)))
        co_await notifier(themePreferencesProvider).changeThemeMode(appThemeModes.at(*chosen));
}

Task<> GeneralSettingTiles::switchPerAppProxy(bool enabled) {
    auto& mode = notifier(Preferences::perAppProxyMode);
    if (enabled)
        co_return co_await mode.update(PerAppProxyMode::off);
    co_await mode.update(PerAppProxyMode::exclude);
    router().push(settingsPaths::perAppProxy);
}

Task<> GeneralSettingTiles::openPerAppProxy(bool enabled) {
    if (!enabled)
        co_await notifier(Preferences::perAppProxyMode).update(PerAppProxyMode::exclude);
    router().push(settingsPaths::perAppProxy);
}

} // namespace zz
