#include "core/appwrite/appwrite_servers.h"

#include "async/combine.h"
#include "async/timing.h"
#include "core/appwrite/doh_lookup.h"
#include "core/appwrite/sealed_gateway.h"
#include "net/resolver.h"

namespace zz {
namespace {

constexpr int apiHostCount = 10;
constexpr auto systemDnsLimit = 3s;
constexpr auto dohDnsLimit = 10s;

AppwriteServers serversOn(const QStringList& hosts, const BuildSettings::Backend& settings) {
    AppwriteServers servers;
    for (const QString& host : hosts)
        servers.append({.endpoint = "https://" + host + "/v1", .projectId = settings.projectId});
    return servers;
}

AppwriteServers plainApiServers(const BuildSettings::Backend& settings) {
    QStringList hosts;
    for (int number = 1; number <= apiHostCount; ++number)
        hosts << "api" + QString::number(number).rightJustified(2, '0') + '.' + settings.apiDomain;
    return serversOn(hosts, settings);
}

Task<> resolveHost(Clock& clock, BuildSettings::Backend settings, AppwriteServerConfig server,
                   std::shared_ptr<AppwriteServers> found) {
    const QString host = QUrl(server.endpoint).host();
    const auto systemDns = attempt(timeout(clock, systemDnsLimit, net::lookUpHost(host)));
    const auto dohDns = attempt(timeout(clock, dohDnsLimit, dohLookup(clock, settings, host)));
    QStringList addresses = (co_await systemDns).value_or(QStringList());
    addresses += (co_await dohDns).value_or(QStringList());
    addresses.removeDuplicates();
    for (const QString& address : addresses) {
        server.address = address;
        found->append(server);
    }
}

} // namespace

AppwriteServers ipStageServers(const BuildSettings::Backend& settings) {
    return serversOn(settings.addresses, settings);
}

AppwriteServers cdnStageServers(const BuildSettings::Backend& settings) {
    return serversOn(settings.cdnHosts, settings);
}

Task<AppwriteServers> apiStageServers(Clock& clock, BuildSettings::Backend settings) {
    const AppwriteServers plain = plainApiServers(settings);
    const auto found = std::make_shared<AppwriteServers>(plain);
    std::vector<Task<>> lookups;
    for (const AppwriteServerConfig& server : plain)
        lookups.push_back(resolveHost(clock, settings, server, found));
    co_await allOf(std::move(lookups));
    co_return *found;
}

AppwriteServers gatewayStageServers(const BuildSettings::Backend& settings) {
    if (!SealedGateway::serverKey)
        return {};
    return {{.endpoint = settings.gatewayEndpoint, .projectId = settings.projectId, .sealed = true}};
}

AppwriteServers knownAppwriteServers(const BuildSettings::Backend& settings) {
    return ipStageServers(settings) + cdnStageServers(settings) + plainApiServers(settings) +
           gatewayStageServers(settings);
}

QUrl gatewayEnvelopeUri(const BuildSettings::Backend& settings) {
    return QUrl(settings.gatewayEnvelopeUrl);
}

} // namespace zz
