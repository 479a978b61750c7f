#include "net/wire.h"

namespace zz::net {

Wire::Wire(Clock& clock, CancelToken cancel, std::optional<Duration> total)
    : clock_(clock), clockLives_(&clock), cancel_(std::move(cancel)),
      cancelling_(cancel_.onCancel([this] { event_.complete(); })), total_(stopAfter(total, NetFailure::timeout)) {}

Task<> Wire::connect(QUrl url, Route route, std::optional<Duration> limit) {
    throwIfStopped();
    const Timer timer = stopAfter(limit, NetFailure::connectTimeout);
    connection_ = std::make_unique<Connection>([this] { event_.complete(); });
    const Task<> loading = route.roots.load();
    loading.whenDone([this, lives = Guard(this)](const Task<>&) {
        if (lives)
            event_.complete();
    });
    while (!loading.isDone()) {
        co_await nextEvent();
        throwIfStopped();
    }
    connection_->open(url, route);
    while (!connection_->isEstablished()) {
        if (connection_->end())
            throw NetError(*connection_->end());
        co_await nextEvent();
        throwIfStopped();
    }
}

Task<> Wire::until(std::function<bool()> condition) {
    throwIfStopped();
    // Always through the event loop, so that a fast download cannot starve the window.
    connection_->notify();
    do {
        co_await nextEvent();
        throwIfStopped();
    } while (!condition());
}

void Wire::throwIfStopped() const {
    if (cancel_.isCancelled() || !clockLives_)
        throw Cancelled();
    if (overdue_)
        throw NetError(*overdue_);
}

Timer Wire::stopAfter(std::optional<Duration> limit, NetFailure failure) {
    if (!limit || !clockLives_)
        return {};
    return clock_.after(*limit, [this, failure] {
        overdue_ = overdue_.value_or(failure);
        event_.complete();
    });
}

Task<> Wire::nextEvent() {
    event_ = {};
    return event_.task();
}

} // namespace zz::net
