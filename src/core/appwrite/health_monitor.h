/// Moves the app to another endpoint when the current one has stopped answering.
#pragma once

#include "async/clock.h"
#include "core/state/provider.h"

namespace zz {

class AppwriteHealthMonitor : public Guarded {
public:
    explicit AppwriteHealthMonitor(Scope scope) : scope_(std::move(scope)) {}

    /// Call it when a request got no answer. It checks the endpoint, at most once in 30 s, and has the client rebuilt
    /// if that is dead. Never fails.
    Task<> reportUnreachable();

private:
    Task<> check();
    Task<> reconnect();

    Scope scope_;
    bool busy_ = false;
    std::optional<Duration> lastAttempt_;
};

extern const Provider<std::shared_ptr<AppwriteHealthMonitor>> appwriteHealthMonitorProvider;

} // namespace zz
