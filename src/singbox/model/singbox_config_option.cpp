#include "singbox/model/singbox_config_option.h"

#include "base/enum_names.h"

namespace zz {
namespace {

constexpr auto muxProtocolKeys = enumNames<MuxProtocol>("h2mux", "smux", "yamux");
constexpr auto warpModeKeys = enumNames<WarpDetourMode>("proxy_over_warp", "warp_over_proxy");
constexpr int logIndent = 2;

} // namespace

Json SingboxMuxOption::toJson() const {
    return {
        {"enable", enable},
        {"padding", padding},
        {"max-streams", maxStreams},
        {"protocol", muxProtocolKeys.of(protocol)},
    };
}

Json SingboxTlsTricks::toJson() const {
    return {
        {"enable-fragment", enableFragment},        {"fragment-size", fragmentSize.format()},
        {"fragment-sleep", fragmentSleep.format()}, {"mixed-sni-case", mixedSniCase},
        {"enable-padding", enablePadding},          {"padding-size", paddingSize.format()},
    };
}

Json SingboxWarpOption::toJson() const {
    return {
        {"enable", enable},
        {"mode", warpModeKeys.of(mode)},
        {"wireguard-config", wireguardConfig},
        {"license-key", licenseKey},
        {"account-id", accountId},
        {"access-token", accessToken},
        {"clean-ip", cleanIp},
        {"clean-port", cleanPort},
        {"noise", noise.format()},
        {"noise-size", noiseSize.format()},
        {"noise-delay", noiseDelay.format()},
        {"noise-mode", noiseMode},
    };
}

Json SingboxConfigOption::toJson() const {
    Json ruleList = Json::array();
    for (const SingboxRule& rule : rules)
        ruleList.push_back(rule.toJson());
    return {
        {"region", region},
        {"block-ads", blockAds},
        {"execute-config-as-is", executeConfigAsIs},
        {"log-level", logLevelName(logLevel)},
        {"resolve-destination", resolveDestination},
        {"ipv6-mode", keyOf(ipv6Mode)},
        {"remote-dns-address", remoteDnsAddress},
        {"remote-dns-domain-strategy", keyOf(remoteDnsDomainStrategy)},
        {"direct-dns-address", directDnsAddress},
        {"direct-dns-domain-strategy", keyOf(directDnsDomainStrategy)},
        {"mixed-port", mixedPort},
        {"tproxy-port", tproxyPort},
        {"local-dns-port", localDnsPort},
        {"tun-implementation", keyOf(tunImplementation)},
        {"mtu", mtu},
        {"strict-route", strictRoute},
        {"connection-test-url", connectionTestUrl},
        {"url-test-interval", urlTestInterval.count()},
        {"enable-clash-api", enableClashApi},
        {"clash-api-port", clashApiPort},
        {"enable-tun", enableTun},
        {"set-system-proxy", setSystemProxy},
        {"bypass-lan", bypassLan},
        {"allow-connection-from-lan", allowConnectionFromLan},
        {"enable-fake-dns", enableFakeDns},
        {"enable-dns-routing", enableDnsRouting},
        {"independent-dns-cache", independentDnsCache},
        {"rules", std::move(ruleList)},
        {"mux", mux.toJson()},
        {"tls-tricks", tlsTricks.toJson()},
        {"warp", warp.toJson()},
        {"warp2", warp2.toJson()},
    };
}

QString SingboxConfigOption::format() const {
    Json document = toJson();
    for (const char* section : {"warp", "warp2"}) {
        for (const char* credential : {"wireguard-config", "license-key", "account-id", "access-token"})
            document[section].erase(credential);
    }
    return QString::fromUtf8(dumpJson(document, logIndent));
}

} // namespace zz
