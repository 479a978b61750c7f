#include "about_screen.h"
#include "core/preferences/general_preferences.h"
#include "core/preferences/per_app_proxy_list.h"
#include "core/widget/settings_dialogs.h"
#include "features/config_option/view/per_app_proxy_page.h"
#include "features/config_option/view/vpn_exceptions_page.h"
#include "features/config_option/vpn_exceptions.h"
#include "features/settings/view/settings_page.h"
#include "logs_screen.h"

namespace zz::test {
namespace {

ZZ_SCENE(settings) {
    SettingsWindow screen(variant);
    TestWindow& window = screen.window;
    const Translations& t = window.t();
    window.showPage(ui::view<SettingsOverviewPage>(), "/settings");
    window.snapshot("settings");

    const auto visit = [&](const QString& row, const QString& name) {
        window.click(row);
        window.snapshot("settings-" + name);
        window.press(Qt::Key_Escape);
    };
    visit(t.settings.general.themeMode(), "theme");
    visit(t.settings.general.region(), "region");
    visit(t.config.directDnsAddress(), "text");
    visit(t.config.urlTestInterval(), "slider");
    visit(t.config.localDnsPort(), "port");
    visit(t.settings.clearAll.title(), "clear-all");
    window.snapshot("settings-end");
    visit(t.settings.resetAll.tooltip(), "reset");
}

ZZ_SCENE(settingsKeyboard) {
    SettingsWindow screen(variant);
    TestWindow& window = screen.window;
    const Translations& t = window.t();
    window.showPage(ui::view<SettingsOverviewPage>(), "/settings");
    window.press(Qt::Key_Tab);

    const ui::SettingsButtonLabels labels = ui::settingsButtonLabels(t);

    // Enter in the field moves on to OK, and OK on what the row refuses closes the dialog, storing and saying nothing.
    const auto refuse = [&](const QString& row, const QString& text) {
        SCOPED_TRACE(row.toStdString());
        window.click(row);
        window.press(Qt::Key_A, Qt::ControlModifier);
        window.type(text);
        window.press(Qt::Key_Return);
        EXPECT_TRUE(window.hasModal());
        EXPECT_EQ(window.focused(), labels.ok);
        window.expectFocusRing();
        if (row == t.config.localDnsPort())
            window.snapshot("settings-port-enter");
        window.press(Qt::Key_Return);
        settleBackground();
        EXPECT_FALSE(window.hasModal());
        EXPECT_TRUE(window.messages().isEmpty());
    };
    refuse(t.config.localDnsPort(), "99999");
    refuse(t.config.connectionTestUrl(), "probe.example.test");
    refuse(t.config.directDnsAddress(), " ");
    EXPECT_EQ(screen.stored("local-dns-port"), std::nullopt);
    EXPECT_EQ(screen.stored("connection-test-url"), std::nullopt);
    EXPECT_EQ(screen.stored("direct-dns-address"), std::nullopt);

    // Tab from the field is OK, Shift+Tab is RESET.
    window.click(t.config.localDnsPort());
    window.press(Qt::Key_A, Qt::ControlModifier);
    window.type("5353");
    window.press(Qt::Key_Tab);
    window.press(Qt::Key_Return);
    settleBackground();
    EXPECT_FALSE(window.hasModal());
    EXPECT_THAT(screen.stored("local-dns-port"), testing::Optional(PreferenceValue(qint64(5353))));
    window.click(t.config.localDnsPort());
    window.press(Qt::Key_Tab, Qt::ShiftModifier);
    EXPECT_EQ(window.focused(), labels.reset);
    window.press(Qt::Key_Return);
    settleBackground();
    EXPECT_FALSE(window.hasModal());
    EXPECT_EQ(screen.stored("local-dns-port"), std::nullopt);

    // What cannot be undone opens on the way out of it.
    for (const QString& asking : {t.settings.clearAll.title(), t.settings.resetAll.tooltip()}) {
        window.click(asking);
        EXPECT_EQ(window.focused(), t.account.cancel()) << asking.toStdString();
        window.press(Qt::Key_Return);
        EXPECT_FALSE(window.hasModal());
    }
    window.click(t.settings.clearAll.title());
    window.press(Qt::Key_Tab);
    window.expectFocusRing();
    window.snapshot("settings-clear-all-focus");
    window.press(Qt::Key_Escape);
}

ZZ_SCENE(settingsLists) {
    SettingsWindow screen(variant);
    TestWindow& window = screen.window;
    const Translations& t = window.t();
    await(screen.app.notifier(VpnExceptions::includeItems).update({"example.org", "2001:db8::/32"}));
    await(screen.app.notifier(VpnExceptions::items).update({"192.168.0.0/16"}));
    window.showPage(ui::view<VpnExceptionsPage>(), "/settings/vpn-exceptions");
    window.fill(t.settings.vpnExceptions.inputHint(), "not a domain");
    window.click(t.settings.vpnExceptions.btnDirect());
    window.snapshot("settings-vpn-exceptions");

    await(screen.app.notifier(Preferences::perAppProxyMode).update(PerAppProxyMode::exclude));
    await(screen.app.notifier(perAppProxyListProvider).update({"chrome.exe", "Telegram.exe"}));
    window.showPage(ui::view<PerAppProxyPage>(), "/settings/per-app-proxy");
    window.snapshot("settings-per-app");
}

ZZ_SCENE(settingsLogs) {
    LogsScreen screen(variant);
    screen.append(coreLine("TRACE", "outbound/vless[proxy]: dial tcp 203.0.113.7:443") +
                  coreLine("DEBUG", "dns: lookup connectivitycheck.gstatic.com") +
                  coreLine("INFO", "inbound/mixed[mixed-in]: inbound connection from 127.0.0.1:52814") +
                  coreLine("WARN", "dns: exchange failed for example.org. IN A: context deadline exceeded") +
                  coreLine("ERROR", "outbound/direct[direct]: connection refused") + "a line without a level\n");
    screen.open();
    screen.window.waitFor("a line without a level");
    screen.window.snapshot("settings-logs");
}

ZZ_SCENE(settingsAbout) {
    AboutScreen screen(variant);
    screen.window.snapshot("settings-about");
}

} // namespace
} // namespace zz::test
