/// The steps that bring the app up once the network is settled, in their order.
#pragma once

#include "app/boot/boot_state.h"
#include "async/clock.h"

namespace zz {

/// What went wrong before logging began, which the log file hears of as soon as it is open.
extern const Provider<QStringList> startWarningsProvider;

struct BootStep {
    enum class Need {
        /// A failure is only logged.
        optional,
        /// A failure waits for the user, who may skip the step.
        expected,
        /// The shell cannot open without it.
        essential,
    };

    /// For the log.
    QString name;
    BootRow row;
    /// Called again when the user retries.
    std::function<Task<>(Scope)> run;
    Need need = Need::expected;
    std::optional<Duration> limit = {};
    /// Follows the step whatever its outcome, and never fails.
    std::function<void(const Scope&)> then = {};
    /// What the log says, with the error, when the step fails. By default the name in brackets and "failed".
    QString failureLog = {};
};

std::vector<BootStep> bootSteps();

/// Starts what follows the last step and is not waited for.
void startBackgroundWork(const Scope& scope);

} // namespace zz
