#include "async/cancellation.h"

namespace zz {

void CancelToken::cancel() const {
    if (const auto state = state_; !std::exchange(state->cancelled, true))
        state->event.add(true);
}

void CancelToken::throwIfCancelled() const {
    if (isCancelled())
        throw Cancelled();
}

Subscription CancelToken::onCancel(std::function<void()> callback) const {
    if (isCancelled()) {
        callback();
        return {};
    }
    return state_->event.stream().listen([callback = std::move(callback)](bool) { callback(); });
}

} // namespace zz
