/// Fetches the catalogue through one backend client and keeps it current, for as long as the feed lives.
///
/// Changes arrive over the realtime channel. Events are lost while that is down, so the catalogue is then polled, and
/// fetched once more when the channel is back. Both waits are random, so that all clients do not ask at once.
#pragma once

#include "backend_sdk/realtime.h"
#include "backend_sdk/services.h"
#include "core/logger/logger.h"
#include "features/server/data/server_catalogue.h"

namespace zz {

class ServerFeed : public Guarded, InfraLogger {
public:
    struct Snapshot {
        QList<ServerEntity> servers;
        /// Whether the last fetch covered every scope.
        bool complete = false;
    };

    struct Dependencies {
        Clock& clock;
        Random& random;
        backend::Databases databases;
        /// Null fetches once and follows nothing.
        std::shared_ptr<backend::Realtime> realtime;
        QString databaseId;
        /// Each is one scope.
        QStringList collections;
        int limit;
        std::function<void(Snapshot)> onChange;
        /// A request got no answer.
        std::function<void()> onUnreachable;
    };

    explicit ServerFeed(Dependencies dependencies);

    /// Call it once. It fails when no scope could be fetched; the feed goes on trying all the same.
    Task<Snapshot> start();

    /// While deferred, changes are gathered and `onChange` waits.
    void setDeferred(bool deferred);

private:
    /// Null for a scope that the account may not read.
    using Fetched = std::shared_ptr<ScopeServers>;

    QString channelOf(const QString& collection) const;
    void subscribe();
    void onConnectionState(bool connected);
    void onEvent(const backend::RealtimeMessage& message);
    void apply(const backend::RealtimeMessage& message);

    Task<> fetch();
    Task<Fetched> fetchScope(QString collection);
    Task<> refresh();
    void scheduleReconcile();
    void schedulePoll();

    void changed();
    void publish();
    Snapshot snapshot() const { return {ScopeServers::merge(scopes_), complete_}; }

    Dependencies uses_;
    std::vector<ScopeServers> scopes_;
    /// Some fetch has succeeded. Until then an event must not pass for the whole catalogue.
    bool loaded_ = false;
    bool complete_ = false;
    bool fetching_ = false;
    bool wasConnected_ = false;
    bool deferred_ = false;
    bool unpublished_ = false;
    /// The reply may be older than these, so they are applied after it.
    std::vector<backend::RealtimeMessage> eventsDuringFetch_;

    Timer debounce_;
    Timer reconcile_;
    Timer poll_;
    // Declared ahead of its listeners, which must not hear it close.
    backend::RealtimeSubscription subscription_;
    Subscription events_;
    Subscription connectionState_;
};

} // namespace zz
