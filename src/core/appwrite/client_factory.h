/// Makes every backend client of the app: on the app's trust store and the encrypted cookie storage.
#pragma once

#include "backend_sdk/client.h"
#include "core/appwrite/appwrite_servers.h"
#include "core/state/provider.h"

namespace zz {

class ClientFactory {
public:
    ClientFactory(Clock& clock, BuildSettings::Backend settings);

    backend::Client clientFor(const AppwriteServerConfig& server);
    /// The client without an endpoint, whose calls fail at once.
    const backend::Client& bareClient() const { return bare_; }

    /// Every client still in use, the bare one included. During a failover more than one holds the session.
    std::vector<backend::Client> liveClients() const;

private:
    backend::ClientOptions commonOptions() const;

    Clock& clock_;
    BuildSettings::Backend settings_;
    backend::Client bare_;
    std::vector<std::weak_ptr<backend::ClientIO>> made_;
};

extern const Provider<std::shared_ptr<ClientFactory>> clientFactoryProvider;

} // namespace zz
