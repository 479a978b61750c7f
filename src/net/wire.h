/// Waiting on a connection under time limits and a cancel token. Internal to net.
#pragma once

#include "async/cancellation.h"
#include "async/clock.h"
#include "async/task.h"
#include "net/connection.h"

namespace zz::net {

/// Serves one waiter at a time.
class Wire : public Guarded {
public:
    /// `total` counts from now.
    Wire(Clock& clock, CancelToken cancel, std::optional<Duration> total);

    /// Drops the previous connection, if any, and establishes a new one.
    Task<> connect(QUrl url, Route route, std::optional<Duration> limit);
    Connection& connection() { return *connection_; }
    std::unique_ptr<Connection> takeConnection() { return std::move(connection_); }

    /// Tests `condition` after each event of the connection.
    Task<> until(std::function<bool()> condition);
    /// Fails the work with `failure` if the timer is still kept after `limit`.
    Timer stopAfter(std::optional<Duration> limit, NetFailure failure);
    /// Throws if the work was cancelled or a limit has run out.
    void throwIfStopped() const;

private:
    Task<> nextEvent();

    Clock& clock_;
    Guard clockLives_;
    CancelToken cancel_;
    Completer<> event_;
    std::optional<NetFailure> overdue_;
    std::unique_ptr<Connection> connection_;
    Subscription cancelling_;
    Timer total_;
};

} // namespace zz::net
