/// The tunnel's state, and the only place that starts or stops it.
#pragma once

#include "async/coalescing_runner.h"
#include "core/logger/logger.h"
#include "core/state/notifier.h"
#include "features/connection/model/connection_status.h"
#include "features/connection/notifier/connection_phase.h"
#include "features/server/model/server_entity.h"

#include <QList>

namespace zz {

/// Every status comes from the core; this class sets only errors. An error is a `ConnectionFailure`, or whatever the
/// status stream failed with, and carries the last status, on which the operations go on acting.
class ConnectionNotifier : public StreamNotifier<ConnectionStatus>, AppLogger {
public:
    Stream<ConnectionStatus> build(Ref ref) override;

    /// Connects or disconnects. Ignored while either is under way.
    Task<> toggleConnection();
    /// Does nothing unless connected. A failed stop becomes the error state, and the task still succeeds.
    Task<> disconnect();
    /// Does nothing unless connected.
    Task<> applyChangesAndReconnect();

private:
    using Servers = QList<ServerEntity>;

    std::optional<ConnectionStatus> status() const;
    bool isConnected() const;
    bool acceptsToggle();
    void onStatus(const ConnectionStatus& status);
    void setPhase(ConnectionPhase phase);
    void fail(ConnectionFailure failure);

    Task<> connect();
    Task<> prepareAndStart();
    Task<Servers> awaitServers();
    Task<> handleConnectFailure(ConnectionFailure failure);
    Task<> stop();

    Task<> warmUp(ServerEntity server);
    Task<> reconnectForSelection();
    Task<> reconnect();
    bool profileChanged();

    void restoreProfile();
    Task<> rememberProfile(Servers servers, ServerEntity server);
    Task<> forgetProfile();

    CoalescingRunner reconnectRunner_;
};

extern const NotifierProvider<ConnectionNotifier> connectionNotifierProvider;

/// Whether the status is connected. Loading until the first status, and false in the error state.
extern const ProviderOf<AsyncValue<bool>>& serviceRunningProvider;

} // namespace zz
