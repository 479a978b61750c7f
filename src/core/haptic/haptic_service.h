/// Haptic feedback, unless the preference "haptic_feedback" is off.
#pragma once

#include "core/state/notifier.h"

namespace zz {

enum class HapticStrength { light, medium, heavy };

/// Plays it, and is done when the platform is. A desktop has nothing to play it with, so this does nothing.
extern const Provider<std::function<Task<>(HapticStrength)>> hapticFeedbackProvider;

/// Its state is whether feedback is on, read once. Needs the preferences to be loaded.
class HapticService final : public Notifier<bool> {
public:
    bool build(Ref ref) override;

    Task<> lightImpact() { return impact(HapticStrength::light); }
    Task<> mediumImpact() { return impact(HapticStrength::medium); }
    Task<> heavyImpact() { return impact(HapticStrength::heavy); }

private:
    Task<> impact(HapticStrength strength);
};

extern const NotifierProvider<HapticService> hapticServiceProvider;

} // namespace zz
