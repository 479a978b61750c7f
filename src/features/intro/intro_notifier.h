/// Whether the user has got past the intro page.
#pragma once

#include "core/state/notifier.h"

namespace zz {

/// Needs the preferences to be loaded.
class IntroNotifier final : public Notifier<bool> {
public:
    bool build(Ref ref) override;

    /// Holds for this run even when it cannot be stored: a full disk must not lock the user out.
    Task<> complete();

private:
    bool completedInThisRun_ = false;
};

extern const NotifierProvider<IntroNotifier> introNotifierProvider;

} // namespace zz
