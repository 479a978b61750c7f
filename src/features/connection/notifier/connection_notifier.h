/// The tunnel's state, and the only place that starts or stops it.
#pragma once

#include "async/coalescing_runner.h"
#include "async/serial_queue.h"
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
    /// For the process's end, as at a wipe of the app's data: from now on no connect starts, and one under way goes no
    /// further, whether it awaits the servers, enrols a node or is to start the core; the repository writes no
    /// configuration. Then a core that may run is stopped, after a start under way. Gives whether the core is known to
    /// be stopped; a failed stop becomes the error state. Until `reopen`.
    Task<bool> close();
    /// Takes `close` back, where the process goes on after all: connects start again, from no phase. A connect that
    /// was under way at the close still goes no further, even where it waits on.
    void reopen();

private:
    using Servers = QList<ServerEntity>;
    using Outcome = std::expected<void, ConnectionFailure>;

    std::optional<ConnectionStatus> status() const;
    bool isConnected() const;
    bool acceptsToggle() const;
    /// Whether the connection has been closed since a connect began, at the `opening`th time it was open: that
    /// connect goes no further, even once the connection is open again.
    bool closedSince(unsigned opening) const;
    /// Also logs that the connect under way ends here.
    bool isClosed(unsigned opening) const;
    void onStatus(const ConnectionStatus& status);
    void setPhase(ConnectionPhase phase);

    Task<> connect(unsigned opening);
    Task<Outcome> prepareAndStart(unsigned opening);
    Task<Servers> awaitServers();
    Task<Outcome> startCore(QString config, QString profileKey, unsigned opening);
    Task<> stop();
    Task<Outcome> stopCore();

    Task<> warmUp(ServerEntity server);
    Task<> reconnectForSelection();
    Task<> reconnect();
    bool profileChanged() const;

    void restoreProfile();
    Task<> rememberProfile(QString key);
    Task<> forgetProfile();

    CoalescingRunner reconnectRunner_;
    /// Keeps a stop, which deletes the files and the profile key, from running into the middle of a start.
    SerialQueue startsAndStops_;
    /// The core was started and not stopped since. The status cannot tell that, as it may lag.
    bool coreMayRun_ = false;
    bool closed_ = false;
    /// How often the connection was opened again after a close.
    unsigned openings_ = 0;
};

extern const NotifierProvider<ConnectionNotifier> connectionNotifierProvider;

/// Whether the status is connected. Loading until the first status, and false in the error state.
extern const Provider<AsyncValue<bool>> serviceRunningProvider;

/// For the process's end, which follows: the connection closed as `ConnectionNotifier::close` does, in whatever phase a
/// connect is, since the core runs inside the process and what it set would outlive it. A start or stop of the core
/// under way is waited for five seconds at most. Gives whether the core is known to be stopped; fails where the wait
/// ran out. Where no connect has begun nothing is stopped.
Task<bool> closeConnectionForExit(Scope scope);

} // namespace zz
