#include "async/task.h"

namespace zz {
namespace detail {

void TaskStateBase::whenDone(Job job) {
    if (done_)
        post(std::move(job));
    else
        waiters_.push_back(std::move(job));
}

void TaskStateBase::fail(ErrorPtr error) {
    if (!done_) {
        error_ = std::move(error);
        finish();
    }
}

void TaskStateBase::abandon() {
    if (!done_)
        fail(std::make_exception_ptr(Cancelled()));
}

void TaskStateBase::finish() {
    done_ = true;
    for (Job& waiter : std::exchange(waiters_, {}))
        post(std::move(waiter));
}

Job resumption(std::coroutine_handle<> coroutine, Guard owner) {
    constexpr auto destroy = [](void* frame) { std::coroutine_handle<>::from_address(frame).destroy(); };
    std::unique_ptr<void, decltype(destroy)> frame(coroutine.address(), destroy);
    return [frame = std::move(frame), owner = std::move(owner)]() mutable {
        if (owner)
            std::coroutine_handle<>::from_address(frame.release()).resume();
    };
}

} // namespace detail

Task<> completed() {
    co_return;
}

} // namespace zz
