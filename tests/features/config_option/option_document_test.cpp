#include "core/preferences/config_options.h"
#include "core/preferences/general_preferences.h"
#include "core/preferences/per_app_proxy_list.h"
#include "features/config_option/config_option_repository.h"
#include "features/config_option/vpn_exceptions.h"
#include "support/core/store_container.h"
#include "support/waiting.h"

#include <gmock/gmock.h>

namespace zz::test {
namespace {

using testing::ElementsAre;

struct OptionDocument : testing::Test {
    SingboxConfigOption options() {
        return await(container.read(configOptionRepositoryProvider)->getFullSingboxConfigOption()()).value();
    }

    template <class T, class P> void set(const PreferenceProvider<T, P>& entry, std::type_identity_t<T> value) {
        await(container.notifier(entry).update(value));
    }

    static BuildSettings settings() {
        BuildSettings settings = loopbackSettings();
        settings.backend.ownDomains = {"own.test", "api.test"};
        settings.backend.cdnHosts = {"cdn.test"};
        settings.backend.apiDomain = "api.test";
        settings.backend.addresses = {"127.0.0.11", "127.0.0.12"};
        return settings;
    }

    StoreContainer container{settings()};
};

TEST_F(OptionDocument, TheDefaultsAsTheCoreReceivesThem) {
    const QByteArray warp = R"({"enable":false,"mode":"proxy_over_warp","wireguard-config":"","license-key":"",
        "account-id":"","access-token":"","clean-ip":"","clean-port":0,"noise":"","noise-size":"","noise-delay":"",
        "noise-mode":""})";
    const QByteArray expected = R"({"region":"other","block-ads":true,"execute-config-as-is":false,"log-level":"warn",
        "resolve-destination":false,"ipv6-mode":"ipv4_only","remote-dns-address":"https://127.0.0.1/dns-query",
        "remote-dns-domain-strategy":"","direct-dns-address":"127.0.0.1","direct-dns-domain-strategy":"",
        "mixed-port":16960,"tproxy-port":16961,"local-dns-port":16962,"tun-implementation":"gvisor","mtu":1500,
        "strict-route":true,"connection-test-url":"http://127.0.0.1/generate_204","url-test-interval":60000,
        "enable-clash-api":false,"clash-api-port":16963,"enable-tun":false,"set-system-proxy":true,"bypass-lan":true,
        "allow-connection-from-lan":false,"enable-fake-dns":false,"enable-dns-routing":true,
        "independent-dns-cache":true,
        "rules":[{"rule-set-url":null,"domains":"own.test,api.test,cdn.test","ip":"127.0.0.11,127.0.0.12","port":null,
            "protocol":null,"process-name":null,"process-path":null,"invert":false,"network":"","outbound":"bypass"}],
        "mux":{"enable":false,"padding":false,"max-streams":4,"protocol":"h2mux"},
        "tls-tricks":{"enable-fragment":false,"fragment-size":"100-200","fragment-sleep":"10-20",
            "mixed-sni-case":false,"enable-padding":false,"padding-size":"1200-1500"},
        "warp":)" + warp + R"(,"warp2":)" +
                                warp + "}";
    EXPECT_EQ(dumpJson(options().toJson(), 1), dumpJson(parseJson(expected).value(), 1));
}

TEST_F(OptionDocument, StoredValuesAreReadAndBadOnesGiveTheDefault) {
    const std::pair<const char*, PreferenceValue> stored[] = {
        {"service-mode", QString("vpn")},  {"ipv6-mode", QString("prefer_ipv4")},
        {"log-level", QString("debug")},   {"direct-dns-domain-strategy", QString("ipv6_only")},
        {"url-test-interval", qint64(90)}, {"tun-implementation", QString("unheard-of")},
        {"tproxy-port", qint64(65536)},    {"connection-test-url", QString(" ")},
        {"execute-config-as-is", true},
    };
    SingboxConfigOption expected = options();
    StoreContainer restarted(settings());
    for (const auto& [key, value] : stored)
        ASSERT_TRUE(await(restarted.preferences->set(key, value)));

    expected.enableTun = true;
    expected.setSystemProxy = false;
    expected.ipv6Mode = IPv6Mode::enable;
    expected.logLevel = LogLevel::debug;
    expected.directDnsDomainStrategy = DomainStrategy::ipv6Only;
    expected.urlTestInterval = 90s;
    EXPECT_EQ(restarted.read(singboxConfigOptions).format(), expected.format());
}

TEST_F(OptionDocument, RulesComeInTheOrderOfTheirPrecedence) {
    const SingboxRule own = options().rules.first();
    set(Preferences::perAppProxyMode, PerAppProxyMode::exclude);
    await(container.notifier(perAppProxyListProvider).update({"game.exe", R"(C:\Tools\sync.exe)"}));
    set(VpnExceptions::includeItems, {"news.test", " "});
    set(VpnExceptions::items, {"10.0.0.0/8", "bank.test", "fd00::1", "shop.test"});
    set(ConfigOptions::blockAdsExtreme, true);
    const SingboxRule programs{.processName = "game.exe,sync.exe", .outbound = RuleOutbound::bypass};
    EXPECT_THAT(options().rules,
                ElementsAre(own, programs, SingboxRule{.domains = "news.test", .outbound = RuleOutbound::proxy},
                            SingboxRule{.domains = "bank.test,shop.test", .outbound = RuleOutbound::bypass},
                            SingboxRule{.ip = "10.0.0.0/8,fd00::1", .outbound = RuleOutbound::bypass},
                            SingboxRule{.domains = "tracker.test,telemetry.test", .outbound = RuleOutbound::block}));

    set(Preferences::perAppProxyMode, PerAppProxyMode::off);
    set(VpnExceptions::enabled, false);
    set(ConfigOptions::blockAds, false);
    EXPECT_THAT(options().rules, ElementsAre(own));
}

TEST_F(OptionDocument, AnIncludeListCountsOnlyWhenItNamesAProgram) {
    set(ConfigOptions::region, Region::ru);
    set(Preferences::perAppProxyMode, PerAppProxyMode::include);
    EXPECT_EQ(options().region, "ru");
    EXPECT_EQ(options().rules.size(), 1) << "an inverted empty list would send everything around the VPN";

    await(container.notifier(perAppProxyListProvider).update({"browser.exe"}));
    EXPECT_EQ(options().region, "other");
    EXPECT_EQ(options().rules.last(),
              (SingboxRule{.processName = "browser.exe", .invert = true, .outbound = RuleOutbound::bypass}));
}

TEST_F(OptionDocument, TheLogFormHoldsNoCredential) {
    SingboxConfigOption document = options();
    document.warp = document.warp2 = {.wireguardConfig = "secret",
                                      .licenseKey = "secret",
                                      .accountId = "secret",
                                      .accessToken = "secret",
                                      .cleanIp = "kept"};
    EXPECT_EQ(dumpJson(document.toJson()).count("secret"), 8);
    EXPECT_EQ(document.format().count("secret"), 0);
    EXPECT_EQ(document.format().count("kept"), 2);
}

TEST(OptionRepository, OptionsThatCannotBeReadAreAFailure) {
    TestContainer withoutPreferences;
    const auto repository = withoutPreferences.read(configOptionRepositoryProvider);
    EXPECT_FALSE(await(repository->getFullSingboxConfigOption()()));
}

} // namespace
} // namespace zz::test
