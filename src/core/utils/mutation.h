/// Follows an action that the user started, for the widget that shows whether it runs, failed or succeeded.
#pragma once

#include "async/stream.h"
#include "async/task.h"

#include <variant>

namespace zz {

struct AsyncMutation {
    struct Idle {
        bool operator==(const Idle&) const = default;
    };
    struct InProgress {
        bool operator==(const InProgress&) const = default;
    };
    struct Fail {
        ErrorPtr error;
        bool operator==(const Fail&) const = default;
    };
    struct Success {
        bool operator==(const Success&) const = default;
    };

    std::variant<Idle, InProgress, Fail, Success> variant;

    template <class V> bool is() const { return std::holds_alternative<V>(variant); }
    /// Null unless it failed.
    ErrorPtr error() const;
    QString toString() const;

    bool operator==(const AsyncMutation&) const = default;
};

/// A member of its widget: `Mutation select_ = useMutation(showError);`. Once destroyed it observes nothing more.
class Mutation : public Guarded {
public:
    using FailureCallback = std::function<void(const ErrorPtr&)>;

    const AsyncMutation& state() const { return state_; }
    Stream<AsyncMutation> changes() const { return changes_.stream(); }

    /// Only the newest task counts. An earlier one runs on and its outcome is ignored.
    template <class T> void setFuture(const Task<T>& task) {
        const Completer<> outcome;
        task.whenDone(
            [outcome](const Task<T>& done) { done.error() ? outcome.fail(done.error()) : outcome.complete(); });
        detach(track(outcome.task()));
    }

    /// The callback runs a turn after the failure was published. One that is set while the state is a failure is told
    /// of that failure too.
    void setOnFailure(FailureCallback onFailure);

private:
    friend Mutation useMutation(FailureCallback onFailure);
    explicit Mutation(FailureCallback onFailure) : onFailure_(std::move(onFailure)) {}

    Task<> track(Task<> task);
    void publish(AsyncMutation state);
    void scheduleFailureCallback();

    AsyncMutation state_;
    StreamController<AsyncMutation> changes_;
    FailureCallback onFailure_;
    std::optional<Task<>> tracked_;
    bool callbackScheduled_ = false;
};

Mutation useMutation(Mutation::FailureCallback onFailure = {});

} // namespace zz
