/// Runs one task at a time, and folds all the requests that arrive meanwhile into a single further pass.
#pragma once

#include "async/task.h"

namespace zz {

class CoalescingRunner : public Guarded {
public:
    /// During a run this only asks for another pass and is done at once. That pass repeats the task of the call that
    /// began the run, if that call's `shouldRerun` agrees, so the task must read the current state each time.
    /// A failure ends the run and reaches only the call that began it.
    Task<> run(LazyTask<> task, std::function<bool()> shouldRerun);

    bool isRunning() const { return running_; }

private:
    bool running_ = false;
    bool rerunRequested_ = false;
};

} // namespace zz
