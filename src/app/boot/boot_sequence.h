/// Leads the start from the system proxy over the network to the last boot step, and asks the user wherever that
/// stops. Its progress is in `bootStateProvider`.
#pragma once

#include "app/boot/boot_steps.h"

#include <set>

namespace zz {

class BootSequence final : public Guarded {
public:
    BootSequence(Scope scope, std::function<void()> showShell)
        : scope_(std::move(scope)), showShell_(std::move(showShell)) {}

    /// Ends when the shell is up.
    Task<> run();

    /// The user's answer to the block that shows, or their wish not to wait for the network.
    void choose(BootChoice choice);

private:
    Task<> runFromStart();
    Task<> checkSystemProxy();
    Task<BootChoice> reachBackend();
    void goOnWithoutBackend(BootChoice choice);
    Task<> performMainBootstrap();
    Task<> runStep(BootStep step);
    Task<> attemptStep(BootStep step);
    Task<BootChoice> ask(BootBlock block);

    Scope scope_;
    std::function<void()> showShell_;
    Completer<BootChoice> choice_;
    /// These are not repeated when the user retries from the start.
    std::set<QString> finishedSteps_;
};

} // namespace zz
