#include "features/config_option/config_option_repository.h"

#include "core/preferences/config_options.h"
#include "core/utils/exception_handler.h"
#include "features/config_option/routing_rules.h"

namespace zz {
namespace {

// No setting turns these on, nor the WARP sections; the core expects them all the same.
constexpr SingboxMuxOption muxOff{.maxStreams = 4, .protocol = MuxProtocol::h2mux};
constexpr SingboxTlsTricks tlsTricksOff{
    .fragmentSize = {100, 200}, .fragmentSleep = {10, 20}, .paddingSize = {1200, 1500}};

SingboxConfigOption watchOptions(Ref ref) {
    const ServiceMode mode = ref.watch(ConfigOptions::serviceMode);
    return {
        // A region's rules would send some traffic of the listed programs around the VPN.
        .region = regionName(watchOnlyListedPrograms(ref) ? Region::other : ref.watch(ConfigOptions::region)),
        .blockAds = ref.watch(ConfigOptions::blockAds),
        .executeConfigAsIs = false,
        .logLevel = ref.watch(ConfigOptions::logLevel),
        .resolveDestination = ref.watch(ConfigOptions::resolveDestination),
        .ipv6Mode = ref.watch(ConfigOptions::ipv6Mode),
        .remoteDnsAddress = ref.watch(ConfigOptions::remoteDnsAddress),
        .remoteDnsDomainStrategy = ref.watch(ConfigOptions::remoteDnsDomainStrategy),
        .directDnsAddress = ref.watch(ConfigOptions::directDnsAddress),
        .directDnsDomainStrategy = ref.watch(ConfigOptions::directDnsDomainStrategy),
        .mixedPort = ref.watch(ConfigOptions::mixedPort),
        .tproxyPort = ref.watch(ConfigOptions::tproxyPort),
        .localDnsPort = ref.watch(ConfigOptions::localDnsPort),
        .tunImplementation = ref.watch(ConfigOptions::tunImplementation),
        .mtu = ref.watch(ConfigOptions::mtu),
        .strictRoute = ref.watch(ConfigOptions::strictRoute),
        .connectionTestUrl = ref.watch(ConfigOptions::connectionTestUrl),
        .urlTestInterval = ref.watch(ConfigOptions::urlTestInterval),
        .enableClashApi = ref.watch(ConfigOptions::enableClashApi),
        .clashApiPort = ref.watch(ConfigOptions::clashApiPort),
        .enableTun = mode == ServiceMode::tun,
        .setSystemProxy = mode == ServiceMode::systemProxy,
        .bypassLan = ref.watch(ConfigOptions::bypassLan),
        .allowConnectionFromLan = ref.watch(ConfigOptions::allowConnectionFromLan),
        .enableFakeDns = ref.watch(ConfigOptions::enableFakeDns),
        .enableDnsRouting = ref.watch(ConfigOptions::enableDnsRouting),
        .independentDnsCache = ref.watch(ConfigOptions::independentDnsCache),
        .rules = watchRoutingRules(ref),
        .mux = muxOff,
        .tlsTricks = tlsTricksOff,
    };
}

} // namespace

const Provider<SingboxConfigOption> singboxConfigOptions("singboxConfigOptions", watchOptions);

LazyTask<ConfigOptionRepository::Outcome> ConfigOptionRepository::getFullSingboxConfigOption() const {
    return exceptionHandler([read = readOptions_] { return completed(Outcome(read())); },
                            ConfigOptionFailure::unexpected);
}

const Provider<std::shared_ptr<ConfigOptionRepository>>
    configOptionRepositoryProvider("configOptionRepository", [](Ref ref) {
        return std::make_shared<ConfigOptionRepository>([ref] { return ref.read(singboxConfigOptions); });
    });

} // namespace zz
