#include "core/appwrite/client_factory.h"

#include "core/app_info/app_info.h"
#include "core/appwrite/app_trust_store.h"
#include "core/appwrite/sealed_gateway.h"
#include "core/appwrite/sealed_http_client.h"
#include "core/appwrite/secure_auth_storage.h"
#include "core/settings/settings.h"
#include "core/state/ambient.h"

namespace zz {

const Provider<std::shared_ptr<ClientFactory>> clientFactoryProvider("clientFactory", [](Ref ref) {
    return std::make_shared<ClientFactory>(*ref.read(clockProvider), ref.read(settingsProvider).backend);
});

ClientFactory::ClientFactory(Clock& clock, BuildSettings::Backend settings)
    : clock_(clock), settings_(std::move(settings)), bare_(backend::createClient(commonOptions())) {}

backend::ClientOptions ClientFactory::commonOptions() const {
    return {.clock = &clock_,
            .cookieStorage = SecureAuthStorage::installedStorage,
            .route = {.roots = AppTrustStore::roots()},
            .packageName = settings_.packageName,
            .appVersion = appVersion()};
}

backend::Client ClientFactory::clientFor(const AppwriteServerConfig& server) {
    backend::ClientOptions options = commonOptions();
    options.route.pinnedAddress = server.address;
    if (server.sealed) {
        const SealedHttpClient gateway(clock_, gatewayEnvelopeUri(settings_), SealedGateway::serverKey.value());
        options.transport = [gateway](const net::HttpRequest& request) { return gateway.send(request); };
    }
    const backend::Client client = backend::createClient(std::move(options));
    client->setEndpoint(server.endpoint).setProject(server.projectId);
    std::erase_if(made_, [](const auto& made) { return made.expired(); });
    made_.push_back(client);
    return client;
}

std::vector<backend::Client> ClientFactory::liveClients() const {
    std::vector<backend::Client> clients;
    for (const auto& made : made_) {
        if (backend::Client client = made.lock())
            clients.push_back(std::move(client));
    }
    clients.push_back(bare_);
    return clients;
}

} // namespace zz
