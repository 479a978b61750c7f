#pragma once
/// What a control calls. Any callable will do; one that returns a `Task` is detached, so its error is reported.

#include "async/task.h"

#include <functional>

namespace zz::ui {

template <class... Args> class Handler {
public:
    Handler() = default;

    template <class F>
        requires(std::invocable<F&, Args...> && !std::same_as<F, Handler>)
    Handler(F callable) {
        if constexpr (requires { callable.target_type(); }) {
            if (!callable)
                return;
        }
        call_ = [callable = std::move(callable)](Args... args) mutable {
            if constexpr (requires { detach(callable(args...)); })
                detach(callable(args...), "UI action");
            else
                callable(args...);
        };
    }

    explicit operator bool() const { return bool(call_); }

    /// Does nothing when empty, and never throws.
    void operator()(Args... args) const {
        // A copy, because the call may replace or destroy this handler.
        if (const auto call = call_)
            runReported("UI action", [&] { call(args...); });
    }

private:
    std::function<void(Args...)> call_;
};

using Action = Handler<>;

} // namespace zz::ui
