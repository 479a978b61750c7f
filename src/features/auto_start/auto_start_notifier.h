/// Whether the app starts when the user signs in to the system.
#pragma once

#include "core/logger/logger.h"
#include "core/state/notifier.h"

namespace zz {

class AutoStartNotifier final : public AsyncNotifier<bool>, InfraLogger {
public:
    Task<bool> build(Ref ref) override;

    /// Both fail with the system's refusal, and then leave the state as it is.
    Task<> enable();
    Task<> disable();
};

/// Loaded by the start-up, unless the user skipped that step.
extern const NotifierProvider<AutoStartNotifier> autoStartNotifierProvider;

} // namespace zz
