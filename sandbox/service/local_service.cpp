#include "sandbox/service/local_service.h"

#include "core/settings/settings.h"
#include "sandbox/service/doh_resolver.h"

#include <QUrl>

#include <stdexcept>

namespace zz::sandbox {
namespace {

constexpr int apiHostCount = 10;

// The last number of each group's first address. Those reached by address have theirs in the settings.
constexpr int firstCdnAddress = 21;
constexpr int firstApiAddress = 31;
constexpr int gatewayAddress = 51;
constexpr int firstNamedResolverAddress = 63;

QString loopback(int number) {
    return "127.0.0." + QString::number(number);
}

void appendPort(QString& host, const HttpServer& server) {
    host += ':' + QString::number(server.port());
}

} // namespace

LocalService::LocalService() : settings_(loopbackSettings()) {
    addBackendEndpoints();
    addGateway();
    addResolvers();
}

ServerOptions LocalService::publish(const QString& host, const QString& address) {
    systemNames_->insert(host, {address});
    dohNames_.insert(host, {address});
    return {.address = address, .authority = &publicAuthority, .names = {host}};
}

HttpServer& LocalService::addServer(const ServerOptions& options) {
    return *ownServers_.emplace_back(std::make_unique<HttpServer>(options));
}

void LocalService::addBackendEndpoints() {
    const auto add = [this](Stage stage, const ServerOptions& options) -> HttpServer& {
        return *stages_[stage].emplace_back(&backend.addEndpoint(options));
    };
    for (QString& address : settings_.backend.addresses)
        appendPort(address, add(Stage::ip, {.address = address, .authority = &ownAuthority}));

    int cdnAddress = firstCdnAddress;
    for (QString& host : settings_.backend.cdnHosts)
        appendPort(host, add(Stage::cdn, publish(host, loopback(cdnAddress++))));

    // One setting names all API hosts, so they share the first one's port.
    quint16 apiPort = 0;
    for (int i = 0; i < apiHostCount; ++i) {
        const QString host = QString::asprintf("api%02d.", i + 1) + settings_.backend.apiDomain;
        ServerOptions options = publish(host, loopback(firstApiAddress + i));
        options.port = apiPort;
        apiPort = add(Stage::api, options).port();
    }
    appendPort(settings_.backend.apiDomain, *servers(Stage::api).first());
}

void LocalService::dropConnections() {
    for (const auto& [stage, servers] : stages_) {
        for (HttpServer* server : servers)
            server->dropConnections();
    }
    for (const std::unique_ptr<HttpServer>& server : ownServers_)
        server->dropConnections();
}

void LocalService::addGateway() {
    const QString host = QUrl(settings_.backend.gatewayEndpoint).host();
    HttpServer& server = addServer(publish(host, loopback(gatewayAddress)));
    stages_[Stage::gateway] << &server;
    gateway_.emplace(server, [this](const Request& request) { return backend.handle(request); });
    settings_.backend.gatewayEndpoint = server.url("/v1", host);
    settings_.backend.gatewayEnvelopeUrl = server.url("/e", host);
}

void LocalService::addResolvers() {
    const auto add = [this](QString& setting, const QString& path, const ServerOptions& options) {
        HttpServer& server = addServer(options);
        addDohRoute(server, path, [this](const QString& host) { return dohNames_.value(host); });
        resolvers_ << &server;
        appendPort(setting, server);
    };
    BuildSettings::Backend& hosts = settings_.backend;
    add(hosts.resolverAAddress, "/resolve", {.address = hosts.resolverAAddress, .authority = &publicAuthority});
    add(hosts.resolverBAddress, "/dns-query", {.address = hosts.resolverBAddress, .authority = &publicAuthority});
    add(hosts.resolverAHost, "/resolve", publish(hosts.resolverAHost, loopback(firstNamedResolverAddress)));
    add(hosts.resolverBHost, "/dns-query", publish(hosts.resolverBHost, loopback(firstNamedResolverAddress + 1)));
}

ServiceAccess LocalService::access() const {
    return {settings_, publicAuthority.rootPem(), ownAuthority.rootPem(), gateway_->publicKeyText(), systemNames_};
}

HttpServer& LocalService::serverOf(const QString& endpoint) const {
    const QString host = QUrl(endpoint).host();
    const QString address = dohNames_.value(host).value(0, host);
    for (const auto& [stage, servers] : stages_) {
        for (HttpServer* server : servers) {
            if (server->address() == address)
                return *server;
        }
    }
    throw std::invalid_argument("no such endpoint: " + endpoint.toStdString());
}

void LocalService::setFault(Stage stage, Fault fault) {
    for (HttpServer* server : servers(stage))
        server->setFault(fault);
}

void LocalService::setFault(Fault fault) {
    for (const auto& entry : stages_)
        setFault(entry.first, fault);
}

} // namespace zz::sandbox
