#include "core/preferences/general_preferences.h"
#include "features/config_option/view/per_app_proxy_page.h"
#include "features/config_option/view/vpn_exceptions_page.h"
#include "features/config_option/vpn_exceptions.h"
#include "features/settings/view/settings_page.h"
#include "settings_window.h"

namespace zz::test {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;
using testing::Optional;

struct ExceptionLists : testing::Test, SettingsWindow {
    void add(const QString& entry, const QString& button) {
        window.fill(inputHint, entry);
        window.click(button);
        settleBackground();
    }

    static QStringList storedList(const QString& key) {
        const auto value = stored(key);
        return value ? std::get<QStringList>(*value) : QStringList();
    }

    const Translations t;
    const QString inputHint = t.settings.vpnExceptions.inputHint();
};

TEST_F(ExceptionLists, EntriesAreCheckedKeptInOneListAndRemoved) {
    const auto& texts = t.settings.vpnExceptions;
    window.showPage(ui::view<VpnExceptionsPage>(), "/settings/vpn-exceptions");
    EXPECT_TRUE(window.shows(texts.emptyListTitle() + '\n' + texts.emptyListMsg()));

    add(" Bücher.Example.ORG ", texts.btnVpn());
    add("10.1.2.3/8", texts.btnDirect());
    add("2001:DB8::1", texts.btnDirect());
    EXPECT_THAT(storedList("vpn_exceptions_include_items"), ElementsAre("xn--bcher-kva.example.org"));
    EXPECT_THAT(storedList("vpn_exceptions_items"), ElementsAre("10.0.0.0/8", "2001:db8::1"));

    for (const QString refused : {"https://example.org/", "example", "1.2.3.4/33", "exa mple.org", "-a.org", ""}) {
        add(refused, texts.btnDirect());
        EXPECT_TRUE(window.shows(texts.invalidEntryMsg())) << refused.toStdString();
    }
    add("xn--bcher-kva.example.org", texts.btnDirect());
    EXPECT_TRUE(window.shows(texts.duplicateEntryMsg())) << "it is in the other list";
    EXPECT_EQ(window.valueOf(inputHint), "xn--bcher-kva.example.org") << "kept for a correction";
    EXPECT_THAT(storedList("vpn_exceptions_items"), ElementsAre("10.0.0.0/8", "2001:db8::1"));

    window.click("#remove 10.0.0.0/8");
    settleBackground();
    EXPECT_THAT(storedList("vpn_exceptions_items"), ElementsAre("2001:db8::1"));
    EXPECT_FALSE(window.shows("10.0.0.0/8"));
}

TEST_F(ExceptionLists, TheSettingsTileCountsBothLists) {
    const auto& texts = t.settings.vpnExceptions;
    window.showPage(ui::view<SettingsOverviewPage>(), "/settings", {"/settings/vpn-exceptions"});
    EXPECT_TRUE(window.shows(texts.tileSubtitleEmpty()));
    await(app.notifier(VpnExceptions::items).update({"a.org", "b.org"}));
    EXPECT_TRUE(window.shows(texts.tileSubtitleSummary("0", "2")));
    window.click(texts.pageTitle());
    EXPECT_EQ(window.location(), "/settings/vpn-exceptions");
}

TEST_F(ExceptionLists, ProgramsAreListedForTheModeInForce) {
    const auto& texts = t.settings.network;
    await(app.notifier(Preferences::perAppProxyMode).update(PerAppProxyMode::exclude));
    window.showPage(ui::view<PerAppProxyPage>(), "/settings/per-app-proxy");
    EXPECT_TRUE(window.isChecked(texts.perAppProxyModes.exclude()));

    for (const QString program : {"chrome.exe", " Telegram.exe ", "CHROME.EXE"}) {
        window.fill(texts.addExecutable(), program);
        window.press(Qt::Key_Return);
        settleBackground();
    }
    EXPECT_THAT(storedList("per_app_proxy_exclude_list"), ElementsAre("chrome.exe", "Telegram.exe"));
    EXPECT_TRUE(window.shows(t.settings.vpnExceptions.duplicateEntryMsg()));

    window.click(texts.perAppProxyModes.include());
    settleBackground();
    ASSERT_TRUE(window.isChecked(texts.perAppProxyModes.include())) << "the mode changes once it is stored";
    window.fill(texts.addExecutable(), "steam.exe");
    window.click(texts.addExecutable(), 1);
    settleBackground();
    EXPECT_THAT(stored("per_app_proxy_mode"), Optional(PreferenceValue("include")));
    EXPECT_THAT(storedList("per_app_proxy_include_list"), ElementsAre("steam.exe"));
    EXPECT_FALSE(window.shows("chrome.exe")) << "that list is the other mode's";

    window.click("#remove steam.exe");
    settleBackground();
    EXPECT_THAT(storedList("per_app_proxy_include_list"), IsEmpty());
    EXPECT_THAT(storedList("per_app_proxy_exclude_list"), ElementsAre("chrome.exe", "Telegram.exe"));
}

} // namespace
} // namespace zz::test
