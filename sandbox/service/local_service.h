/// The whole service on loopback: one backend behind the endpoints of all four stages, and the two DNS-over-HTTPS
/// resolvers. Each endpoint has a 127.0.0.x of its own (11 to 64 are taken) and a free port; keys are made at start.
/// `ServiceSeams` points the app at it.
#pragma once

#include "sandbox/backend/backend.h"
#include "sandbox/service/gateway.h"
#include "sandbox/service/service_access.h"

namespace zz::sandbox {

class LocalService {
public:
    enum class Stage { ip, cdn, api, gateway };

    LocalService();

    /// Signs what the world would trust: everything but the endpoints reached by address.
    const CertificateAuthority publicAuthority;
    const CertificateAuthority ownAuthority;
    Backend backend;

    ServiceAccess access() const;
    /// Another stand-in enters its hosts and ports here before the app reads them.
    BuildSettings& settings() { return settings_; }

    /// In the order of the settings.
    const QList<HttpServer*>& servers(Stage stage) const { return stages_.at(stage); }
    /// The server behind an endpoint's URL.
    HttpServer& serverOf(const QString& endpoint) const;
    /// Strikes every server of the stage, or of all four; `Fault::none` heals.
    void setFault(Stage stage, Fault fault);
    void setFault(Fault fault);
    /// Cuts every open connection of every server, as the end of the app's process would.
    void dropConnections();

    Gateway& gateway() { return *gateway_; }
    /// A and B by address, then A and B by name.
    const QList<HttpServer*>& resolvers() const { return resolvers_; }

    /// What the system's resolver and the DNS-over-HTTPS resolvers know. Empty one to block it.
    NameTable& systemNames() { return *systemNames_; }
    NameTable& dohNames() { return dohNames_; }

    /// Options for a TLS server on `address` that the app trusts and finds under `host`.
    ServerOptions publish(const QString& host, const QString& address);

private:
    void addBackendEndpoints();
    void addGateway();
    void addResolvers();
    HttpServer& addServer(const ServerOptions& options);

    BuildSettings settings_;
    std::shared_ptr<NameTable> systemNames_ = std::make_shared<NameTable>();
    NameTable dohNames_;
    std::vector<std::unique_ptr<HttpServer>> ownServers_;
    std::map<Stage, QList<HttpServer*>> stages_;
    QList<HttpServer*> resolvers_;
    std::optional<Gateway> gateway_;
};

} // namespace zz::sandbox
