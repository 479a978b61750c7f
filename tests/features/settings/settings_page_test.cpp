#include "core/preferences/config_options.h"
#include "core/preferences/general_preferences.h"
#include "features/settings/view/settings_page.h"
#include "platform/launch_at_login.h"
#include "settings_window.h"

namespace zz::test {
namespace {

using testing::ElementsAre;
using testing::Optional;

const QString perAppPath = "/settings/per-app-proxy";
const QString exceptionsPath = "/settings/vpn-exceptions";

struct SettingsPage : testing::Test, SettingsWindow {
    SettingsPage() { open(); }

    void open() { window.showPage(ui::view<SettingsOverviewPage>(), "/settings", {perAppPath, exceptionsPath}); }

    /// Clicks and lets the write end.
    void press(const QString& name, int nth = 0) {
        window.click(name, nth);
        settleBackground();
    }

    /// Opens a row's dialog, types over its text and presses OK.
    void enter(const QString& row, const QString& text) {
        window.click(row);
        window.fill(row, text);
        window.click("OK");
        settleBackground();
    }

    const Translations t;
};

TEST_F(SettingsPage, EachSwitchStoresWhatItShows) {
    struct Row {
        QString title;
        QString key;
        bool stored;
    };
    // The memory limit's switch shows the stored flag negated.
    const std::vector<Row> rows{
        {t.config.blockAdsExtreme(), "block-ads-extreme", true},
        {t.settings.advanced.quitOnClose(), "quit_on_close", false},
        {t.general.showCountryFlag(), "show_country_flag_in_tray", false},
        {t.settings.general.autoIpCheck(), "auto_check_ip", false},
        {t.settings.general.silentStart(), "silent_start", true},
        {t.settings.general.autoCheckForUpdate(), "auto_check_for_updates", false},
        {t.config.bypassLan(), "bypass-lan", false},
        {t.settings.advanced.memoryLimit(), "disable_memory_limit", false},
        {t.config.strictRoute(), "strict-route", false},
        {t.config.blockAds(), "block-ads", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.title.toStdString());
        const bool before = window.isChecked(row.title);
        press(row.title);
        EXPECT_THAT(stored(row.key), Optional(PreferenceValue(row.stored)));
        EXPECT_NE(window.isChecked(row.title), before);
    }
    EXPECT_FALSE(window.shows(t.config.blockAdsExtreme())) << "only while ads are blocked";
    EXPECT_FALSE(window.isEnabled(t.general.showCountryFlag())) << "only while the address is checked";

    press(t.config.blockAds());
    EXPECT_TRUE(window.isChecked(t.config.blockAdsExtreme())) << "as it was stored";

    // The system keeps this one.
    press(t.settings.general.autoStart());
    EXPECT_TRUE(platform::launchesAtLogin("ZizuvideZEZ", "app.exe"));
    EXPECT_TRUE(window.isChecked(t.settings.general.autoStart()));
}

TEST_F(SettingsPage, EachChoiceAndValueStoresWhatWasPicked) {
    struct Row {
        QString title;
        /// The choice, or the text typed into the row's dialog.
        QString entered;
        QString key;
        PreferenceValue stored;
        bool typed = false;
    };
    // Each choice is one that the page does not show at that moment.
    const std::vector<Row> rows{
        {t.config.serviceMode(), "VPN", "service-mode", "vpn"},
        {t.config.serviceMode(), present(ServiceMode::proxy, t), "service-mode", "proxy"},
        {t.config.serviceMode(), present(ServiceMode::systemProxy, t), "service-mode", "system-proxy"},
        {t.config.tunImplementation(), "mixed", "tun-implementation", "mixed"},
        {t.config.tunImplementation(), "system", "tun-implementation", "system"},
        {t.config.connectionTestUrl(), "https://probe.example.test/generate_204", "connection-test-url",
         "https://probe.example.test/generate_204", true},
        {t.config.tproxyPort(), "8081", "tproxy-port", qint64(8081), true},
        {t.config.localDnsPort(), "5353", "local-dns-port", qint64(5353), true},
        {t.settings.general.locale(), localeName(AppLocale::de), "locale", "de"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE((row.title + " " + row.entered).toStdString());
        if (row.typed) {
            enter(row.title, row.entered);
        } else {
            window.click(row.title);
            press(row.entered);
        }
        EXPECT_FALSE(window.hasModal());
        EXPECT_THAT(stored(row.key), Optional(row.stored));
        EXPECT_TRUE(window.shows(row.entered));
    }
    EXPECT_TRUE(window.shows(Translations(AppLocale::de).settings.pageTitle())) << "the page follows the language";
}

TEST_F(SettingsPage, ASwitchWhoseValueCannotBeStoredMovesBack) {
    {
        const BlockedWrites blocked(PreferencesStore::defaultPath());
        window.click(t.settings.advanced.quitOnClose());
        settleBackground();
        EXPECT_TRUE(window.isChecked(t.settings.advanced.quitOnClose()));
        EXPECT_TRUE(app.read(Preferences::quitOnClose));
    }
    press(t.settings.advanced.quitOnClose());
    EXPECT_FALSE(window.isChecked(t.settings.advanced.quitOnClose()));
    EXPECT_THAT(stored("quit_on_close"), Optional(PreferenceValue(false)));
}

TEST_F(SettingsPage, APortIsStoredOnlyWhenItIsOne) {
    const QString port = t.config.mixedPort();
    for (const QString refused : {"0", "65536", "08080", ""}) {
        enter(port, refused);
        EXPECT_FALSE(window.hasModal()) << refused.toStdString();
        EXPECT_TRUE(window.messages().isEmpty()) << refused.toStdString();
        EXPECT_EQ(stored("mixed-port"), std::nullopt) << refused.toStdString();
    }
    window.click(port);
    window.fill(port, "80 80");
    EXPECT_EQ(window.valueOf(port), "8080") << "only digits are taken";
    window.click("OK");
    EXPECT_THAT(stored("mixed-port"), Optional(PreferenceValue(qint64(8080))));
    EXPECT_TRUE(window.shows("8080"));

    window.click(port);
    window.click("RESET");
    EXPECT_FALSE(window.hasModal());
    EXPECT_EQ(stored("mixed-port"), std::nullopt);
    EXPECT_TRUE(window.shows("16960"));
}

TEST_F(SettingsPage, ANewRegionBringsItsOwnResolverAndTheSameRegionChangesNothing) {
    enter(t.config.directDnsAddress(), "9.9.9.9");
    enter(t.config.directDnsAddress(), " ");
    EXPECT_FALSE(window.hasModal());
    EXPECT_THAT(stored("direct-dns-address"), Optional(PreferenceValue("9.9.9.9"))) << "a blank one is refused";

    window.click(t.settings.general.region());
    window.click(present(Region::other, t));
    EXPECT_TRUE(window.hasModal()) << "the marked row";
    window.press(Qt::Key_Escape);
    settleBackground();
    EXPECT_THAT(stored("direct-dns-address"), Optional(PreferenceValue("9.9.9.9")));

    window.click(t.settings.general.region());
    window.click(present(Region::cn, t));
    settleBackground();
    EXPECT_THAT(stored("region"), Optional(PreferenceValue("cn")));
    EXPECT_EQ(stored("direct-dns-address"), std::nullopt);
    EXPECT_EQ(app.read(ConfigOptions::directDnsAddress), app.read(settingsProvider).core.directDnsInChina);
}

TEST_F(SettingsPage, TheLogLevelOffersFourAndShowsAnyStoredOne) {
    await(app.notifier(ConfigOptions::logLevel).update(LogLevel::error));
    EXPECT_TRUE(window.shows("ERROR"));
    window.click(t.config.logLevel());
    EXPECT_THAT(window.texts(), ElementsAre(t.config.logLevel(), "TRACE", "DEBUG", "INFO", "WARN", "RESET", "CANCEL"));
    for (const QString level : {"TRACE", "DEBUG", "INFO", "WARN"})
        EXPECT_FALSE(window.isChecked(level)) << "none is the stored one";
    window.click("DEBUG");
    EXPECT_THAT(stored("log-level"), Optional(PreferenceValue("debug")));
}

TEST_F(SettingsPage, TheTestIntervalIsChosenInWholeMinutes) {
    const QString interval = t.config.urlTestInterval();
    EXPECT_TRUE(window.shows("17 h")) << "60,000 s";
    window.click(interval);
    window.click("OK");
    EXPECT_THAT(stored("url-test-interval"), Optional(PreferenceValue(qint64(3600)))) << "it opens at its end";
    EXPECT_TRUE(window.shows("1 h"));

    window.click(interval);
    window.press(Qt::Key_Home);
    window.press(Qt::Key_Right);
    window.click("OK");
    EXPECT_THAT(stored("url-test-interval"), Optional(PreferenceValue(qint64(60)))) << "1 + 59/60 minutes";
    EXPECT_TRUE(window.shows("1 min"));

    await(app.notifier(ConfigOptions::urlTestInterval).update(std::chrono::seconds(20)));
    EXPECT_TRUE(window.shows("20 s"));
    window.click(interval);
    window.press(Qt::Key_Right);
    window.click("OK");
    EXPECT_THAT(stored("url-test-interval"), Optional(PreferenceValue(qint64(60)))) << "from the left end";
}

TEST_F(SettingsPage, TheThemeIsStored) {
    window.click(t.settings.general.themeMode());
    window.click(t.settings.general.themeModes.light());
    EXPECT_THAT(stored("theme_mode"), Optional(PreferenceValue("light")));
    EXPECT_TRUE(window.shows(t.settings.general.themeModes.light()));
}

TEST_F(SettingsPage, ThePerAppSwitchChoosesBypassAndOpensItsPage) {
    const QString perApp = t.settings.network.perAppProxyPageTitle();
    press(perApp, 1);
    EXPECT_EQ(window.location(), perAppPath);
    EXPECT_THAT(stored("per_app_proxy_mode"), Optional(PreferenceValue("exclude")));

    window.router().pop();
    press(perApp, 1);
    EXPECT_EQ(window.location(), "/settings");
    EXPECT_THAT(stored("per_app_proxy_mode"), Optional(PreferenceValue("off")));

    await(app.notifier(Preferences::perAppProxyMode).update(PerAppProxyMode::include));
    press(perApp);
    EXPECT_EQ(window.location(), perAppPath);
    EXPECT_THAT(stored("per_app_proxy_mode"), Optional(PreferenceValue("include")));
}

} // namespace
} // namespace zz::test
