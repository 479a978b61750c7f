#include "async/coalescing_runner.h"

namespace zz {

Task<> CoalescingRunner::run(LazyTask<> task, std::function<bool()> shouldRerun) {
    if (running_) {
        rerunRequested_ = true;
        co_return;
    }
    running_ = true;
    const OnExit idle(this, [this] { running_ = false; });
    do {
        rerunRequested_ = false;
        co_await task();
    } while (rerunRequested_ && shouldRerun());
}

} // namespace zz
