/// Asking running work to stop.
#pragma once

#include "async/stream.h"

namespace zz {

/// Copies share one flag: whoever starts the work keeps one and gives the work another.
class CancelToken {
public:
    /// Calls the registered callbacks before it returns. Only the first call counts.
    void cancel() const;
    bool isCancelled() const { return state_->cancelled; }
    /// Throws `Cancelled` if so.
    void throwIfCancelled() const;
    /// Calls `callback` on cancellation, or at once if that has happened.
    Subscription onCancel(std::function<void()> callback) const;

    bool operator==(const CancelToken&) const = default;

private:
    struct State {
        bool cancelled = false;
        StreamController<bool> event;
    };
    std::shared_ptr<State> state_ = std::make_shared<State>();
};

} // namespace zz
