/// `Task<T>`: the result of asynchronous work on the UI thread, and the return type of every coroutine.
///
/// - A coroutine starts at once and runs to its end whether or not its task is kept.
/// - A task is a shared handle: copy it, store it, await it from many places. Each gets the value or the error.
/// - `co_await` always resumes in a later turn, in the order in which the waiters came.
/// - A member coroutine of a `QObject` or a `Guarded` never resumes once its object is destroyed: its locals are
///   destroyed and its task fails with `Cancelled`. So `this` is valid after every `co_await`. Anything else that it
///   touches it must own or guard. Work that must outlive an object is no member of that object.
#pragma once

#include "async/guard.h"
#include "async/jobs.h"
#include "base/error.h"

#include <coroutine>
#include <optional>
#include <vector>

namespace zz {

template <class T = void> class Task;

namespace detail {

class TaskStateBase {
public:
    bool isDone() const { return done_; }
    const ErrorPtr& error() const { return error_; }

    void whenDone(Job job);
    void fail(ErrorPtr error);
    void abandon();

protected:
    void finish();

private:
    bool done_ = false;
    ErrorPtr error_;
    std::vector<Job> waiters_;
};

template <class T> struct TaskState : TaskStateBase {
    template <class... Args> void complete(Args&&... args) {
        if (!isDone()) {
            value.emplace(std::forward<Args>(args)...);
            finish();
        }
    }

    std::optional<std::conditional_t<std::is_void_v<T>, std::monostate, T>> value;
};

/// The job that owns a suspended coroutine: it resumes it, or destroys it if `owner` is gone or the job is dropped.
Job resumption(std::coroutine_handle<> coroutine, Guard owner);

template <class T> class Promise;

} // namespace detail

template <class T> class [[nodiscard]] Task {
public:
    using Value = T;
    using promise_type = detail::Promise<T>;

    explicit Task(std::shared_ptr<detail::TaskState<T>> state) : state_(std::move(state)) {}

    bool isDone() const { return state_->isDone(); }
    /// Null while running and after a success.
    const ErrorPtr& error() const { return state_->error(); }

    /// The value of a task that is done; throws its error. A value that cannot be copied can be taken once.
    T result() const {
        if (error())
            std::rethrow_exception(error());
        if constexpr (std::is_copy_constructible_v<T>)
            return state_->value.value();
        else if constexpr (!std::is_void_v<T>)
            return std::move(state_->value.value());
    }

    /// Calls `callback(task)` in a later turn, once the task is done.
    template <class F> void whenDone(F callback) const {
        state_->whenDone([task = *this, callback = std::move(callback)]() mutable { callback(task); });
    }

    bool operator==(const Task&) const = default;

    bool await_ready() const noexcept { return false; }
    template <class P> void await_suspend(std::coroutine_handle<P> waiter) const {
        state_->whenDone(detail::resumption(waiter, waiter.promise().owner()));
    }
    T await_resume() const { return result(); }

private:
    std::shared_ptr<detail::TaskState<T>> state_;
};

/// The producing end of a task, for results that arrive through callbacks. Copies share one task; only the first
/// completion counts. When the last copy goes without completing, the task fails with `Cancelled`.
template <class T = void> class Completer {
public:
    Task<T> task() const { return Task<T>(producer_->state); }
    bool isDone() const { return producer_->state->isDone(); }

    void complete() const
        requires std::is_void_v<T>
    {
        producer_->state->complete();
    }
    template <class U = T> void complete(U&& value) const { producer_->state->complete(std::forward<U>(value)); }

    void fail(ErrorPtr error) const { producer_->state->fail(std::move(error)); }
    template <std::derived_from<std::exception> E> void fail(E error) const {
        fail(std::make_exception_ptr(std::move(error)));
    }

    /// Takes over the outcome of a task that is done.
    void completeFrom(const Task<T>& done) const {
        if (done.error())
            fail(done.error());
        else if constexpr (std::is_void_v<T>)
            complete();
        else
            complete(done.result());
    }

private:
    struct Producer {
        ~Producer() { state->abandon(); }
        std::shared_ptr<detail::TaskState<T>> state = std::make_shared<detail::TaskState<T>>();
    };
    std::shared_ptr<Producer> producer_ = std::make_shared<Producer>();
};

namespace detail {

template <class T> class PromiseBase {
public:
    PromiseBase() = default;
    template <class Owner, class... Args>
        requires std::constructible_from<Guard, const Owner*>
    PromiseBase(const Owner& owner, const Args&...) : owner_(&owner) {}

    Task<T> get_return_object() const { return completer_.task(); }
    std::suspend_never initial_suspend() const noexcept { return {}; }
    std::suspend_never final_suspend() const noexcept { return {}; }
    void unhandled_exception() const { completer_.fail(std::current_exception()); }

    const Guard& owner() const { return owner_; }

protected:
    Completer<T> completer_;

private:
    Guard owner_;
};

template <class T> class Promise : public PromiseBase<T> {
public:
    using PromiseBase<T>::PromiseBase;
    void return_value(T value) const { this->completer_.complete(std::move(value)); }
};

template <> class Promise<void> : public PromiseBase<void> {
public:
    using PromiseBase::PromiseBase;
    void return_void() const { completer_.complete(); }
};

} // namespace detail

/// Work that starts only when it is called.
template <class T = void> using LazyTask = std::function<Task<T>()>;

/// A task that is done already.
template <class T> Task<T> completed(T value) {
    co_return std::move(value);
}
Task<> completed();

template <class T = void> Task<T> failed(auto error) {
    const Completer<T> completer;
    completer.fail(std::move(error));
    return completer.task();
}

/// The outcome as a value, for handling an error with a further `co_await`, which a `catch` block may not hold.
template <class T> Task<Result<T>> attempt(Task<T> task) {
    try {
        if constexpr (std::is_void_v<T>) {
            co_await task;
            co_return Result<T>();
        } else {
            co_return Result<T>(std::in_place, co_await task);
        }
    } catch (...) {
        co_return Result<T>(std::unexpect, std::current_exception());
    }
}

/// Lets a task run unawaited. Its error, unless it is `Cancelled`, is reported under the name `what`.
template <class T> void detach(Task<T> task, const char* what = "unawaited task") {
    task.whenDone([what](const Task<T>& done) {
        if (done.error() && !errorAs<Cancelled>(done.error()))
            reportUnhandledError(QString::fromUtf8(what), done.error());
    });
}

} // namespace zz
