/// Decides which endpoint of one stage's list becomes the connection.
#pragma once

#include "base/random.h"
#include "core/appwrite/client_factory.h"

namespace zz {

struct StagedConnection {
    backend::Client client;
    AppwriteServerConfig config;
    /// The endpoint answered 401: the stored session, if there is one, is not valid there.
    bool sessionUnrecognised = false;
};

struct EndpointHints {
    /// Tried first within its stage.
    std::optional<QString> preferred = {};
    /// Tried last within its stage.
    std::optional<QString> failed = {};
};

/// Shuffled, unless the preferred endpoint is among them.
AppwriteServers trialOrder(AppwriteServers servers, const EndpointHints& hints, Random& random);

/// A trial that is still running ends with this object.
class EndpointTrial : public Guarded {
public:
    explicit EndpointTrial(const Scope& scope);

    /// Probes all over TCP at once, then asks the reachable ones for the account, one after another. A session that is
    /// recognised is copied to the hosts of `known` and `servers`.
    Task<std::optional<StagedConnection>> tryEndpoints(AppwriteServers servers, EndpointHints hints,
                                                       AppwriteServers known,
                                                       std::function<void()> onAllCertificatesRejected);

private:
    Task<AppwriteServers> reachableOf(AppwriteServers servers);

    Clock& clock_;
    Random& random_;
    std::shared_ptr<ClientFactory> clients_;
};

extern const Provider<std::shared_ptr<EndpointTrial>> endpointTrialProvider;

} // namespace zz
