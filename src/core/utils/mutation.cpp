#include "core/utils/mutation.h"

#include "base/overloaded.h"

namespace zz {

ErrorPtr AsyncMutation::error() const {
    const auto* fail = std::get_if<Fail>(&variant);
    return fail ? fail->error : ErrorPtr();
}

QString AsyncMutation::toString() const {
    return std::visit(Overloaded{
                          [](Idle) -> QString { return "AsyncMutation.idle()"; },
                          [](InProgress) -> QString { return "AsyncMutation.inProgress()"; },
                          [](const Fail& fail) -> QString {
                              return "AsyncMutation.fail(error: " + errorText(fail.error) + ", stackTrace: )";
                          },
                          [](Success) -> QString { return "AsyncMutation.success()"; },
                      },
                      variant);
}

Mutation useMutation(Mutation::FailureCallback onFailure) {
    return Mutation(std::move(onFailure));
}

void Mutation::setOnFailure(FailureCallback onFailure) {
    onFailure_ = std::move(onFailure);
    scheduleFailureCallback();
}

Task<> Mutation::track(Task<> task) {
    tracked_ = task;
    publish({AsyncMutation::InProgress{}});
    const Result<void> outcome = co_await attempt(task);
    if (tracked_ == task)
        publish(outcome ? AsyncMutation{AsyncMutation::Success{}}
                        : AsyncMutation{AsyncMutation::Fail{outcome.error()}});
}

void Mutation::publish(AsyncMutation state) {
    if (state == state_)
        return;
    state_ = state;
    scheduleFailureCallback();
    changes_.add(std::move(state)); // Last, since a listener may destroy the widget.
}

void Mutation::scheduleFailureCallback() {
    if (!state_.error() || std::exchange(callbackScheduled_, true))
        return;
    post([this, alive = Guard(this)] {
        if (!alive)
            return;
        callbackScheduled_ = false;
        if (const FailureCallback callback = onFailure_; callback && state_.error())
            callback(state_.error());
    });
}

} // namespace zz
