#include "core/preferences/config_options.h"

#include "core/settings/settings.h"
#include "core/utils/json_converters.h"
#include "core/utils/validators.h"

namespace zz {
namespace {

constexpr int defaultMixedPort = 16960;
constexpr int defaultTproxyPort = 16961;
constexpr int defaultLocalDnsPort = 16962;
constexpr int defaultClashApiPort = 16963;
constexpr int defaultMtu = 1500;
constexpr std::chrono::seconds defaultUrlTestInterval{60'000};

bool isValidPort(int port) {
    return isPort(QString::number(port));
}

bool isNotBlank(const QString& text) {
    return !text.trimmed().isEmpty();
}

QString defaultDirectDns(const Ref& ref) {
    const auto core = ref.watch(settingsProvider).core;
    return ref.watch(ConfigOptions::region) == Region::cn ? core.directDnsInChina : core.directDns;
}

QString defaultRemoteDns(const Ref& ref) {
    return ref.watch(settingsProvider).core.remoteDns;
}

QString defaultConnectionTestUrl(const Ref& ref) {
    return ref.watch(settingsProvider).core.connectionTestUrl;
}

PreferenceProvider<bool> flag(const char* key, bool byDefault) {
    return PreferencesNotifier<bool>::create(key, byDefault);
}

PreferenceProvider<int> port(const char* key, int byDefault) {
    return PreferencesNotifier<int>::create(key, byDefault, {.validator = isValidPort});
}

/// An unknown stored text reads as the default.
template <class T>
PreferenceProvider<T, QString> choice(const char* key, T byDefault, std::optional<T> (*find)(const QString&),
                                      std::type_identity_t<QString (*)(T)> textOf) {
    const auto read = [=](const QString& text) { return find(text).value_or(byDefault); };
    return PreferencesNotifier<T, QString>::create(key, byDefault, {.mapFrom = read, .mapTo = textOf});
}

} // namespace

const PreferenceProvider<Region, QString> ConfigOptions::region =
    choice("region", Region::other, regionByName, regionName);

const PreferenceProvider<QString> ConfigOptions::directDnsAddress = PreferencesNotifier<QString>::create(
    "direct-dns-address", {}, {.validator = isNotBlank, .defaultValueFunction = defaultDirectDns});

const PreferenceProvider<int> ConfigOptions::mixedPort = port("mixed-port", defaultMixedPort);
const PreferenceProvider<int> ConfigOptions::tproxyPort = port("tproxy-port", defaultTproxyPort);
const PreferenceProvider<int> ConfigOptions::localDnsPort = port("local-dns-port", defaultLocalDnsPort);

const PreferenceProvider<ServiceMode, QString> ConfigOptions::serviceMode =
    choice("service-mode", ServiceMode::systemProxy, serviceModeByKey, keyOf);
const PreferenceProvider<TunImplementation, QString> ConfigOptions::tunImplementation =
    choice("tun-implementation", TunImplementation::gvisor, tunImplementationByKey, keyOf);
const PreferenceProvider<bool> ConfigOptions::strictRoute = flag("strict-route", true);
const PreferenceProvider<int> ConfigOptions::mtu = PreferencesNotifier<int>::create("mtu", defaultMtu);

const PreferenceProvider<bool> ConfigOptions::blockAds = flag("block-ads", true);
const PreferenceProvider<bool> ConfigOptions::blockAdsExtreme = flag("block-ads-extreme", false);
const PreferenceProvider<bool> ConfigOptions::bypassLan = flag("bypass-lan", true);
const PreferenceProvider<bool> ConfigOptions::allowConnectionFromLan = flag("allow-connection-from-lan", false);
const PreferenceProvider<bool> ConfigOptions::resolveDestination = flag("resolve-destination", false);
const PreferenceProvider<IPv6Mode, QString> ConfigOptions::ipv6Mode =
    choice("ipv6-mode", IPv6Mode::disable, ipv6ModeByKey, keyOf);

const PreferenceProvider<QString> ConfigOptions::remoteDnsAddress = PreferencesNotifier<QString>::create(
    "remote-dns-address", {}, {.validator = isNotBlank, .defaultValueFunction = defaultRemoteDns});
const PreferenceProvider<DomainStrategy, QString> ConfigOptions::remoteDnsDomainStrategy =
    choice("remote-dns-domain-strategy", DomainStrategy::auto_, domainStrategyByKey, keyOf);
const PreferenceProvider<DomainStrategy, QString> ConfigOptions::directDnsDomainStrategy =
    choice("direct-dns-domain-strategy", DomainStrategy::auto_, domainStrategyByKey, keyOf);
const PreferenceProvider<bool> ConfigOptions::enableFakeDns = flag("enable-fake-dns", false);
const PreferenceProvider<bool> ConfigOptions::enableDnsRouting = flag("enable-dns-routing", true);
const PreferenceProvider<bool> ConfigOptions::independentDnsCache = flag("independent-dns-cache", true);

const PreferenceProvider<LogLevel, QString> ConfigOptions::logLevel =
    choice("log-level", LogLevel::warn, logLevelByName, logLevelName);
const PreferenceProvider<QString> ConfigOptions::connectionTestUrl = PreferencesNotifier<QString>::create(
    "connection-test-url", {}, {.validator = isUrl, .defaultValueFunction = defaultConnectionTestUrl});
const PreferenceProvider<std::chrono::seconds, qint64> ConfigOptions::urlTestInterval =
    PreferencesNotifier<std::chrono::seconds, qint64>::create(
        "url-test-interval", defaultUrlTestInterval,
        {.mapFrom = IntervalInSecondsConverter::fromJson,
         .mapTo = [](std::chrono::seconds interval) { return IntervalInSecondsConverter::toJson(interval); }});
const PreferenceProvider<bool> ConfigOptions::enableClashApi = flag("enable-clash-api", false);
const PreferenceProvider<int> ConfigOptions::clashApiPort = port("clash-api-port", defaultClashApiPort);

Task<> chooseRegion(Scope scope, Region region) {
    co_await scope.notifier(ConfigOptions::region).update(region);
    co_await scope.notifier(ConfigOptions::directDnsAddress).reset();
}

} // namespace zz
