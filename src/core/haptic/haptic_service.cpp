#include "core/haptic/haptic_service.h"

#include "core/preferences/preferences_entry.h"
#include "core/preferences/preferences_provider.h"

namespace zz {

const Provider<std::function<Task<>(HapticStrength)>> hapticFeedbackProvider("hapticFeedback", [](Ref) {
    return [](HapticStrength) { return completed(); };
});

const NotifierProvider<HapticService> hapticServiceProvider("hapticService");

bool HapticService::build(Ref ref) {
    return PreferencesEntry<bool>(ref.read(sharedPreferencesProvider).value(), "haptic_feedback", true).read();
}

Task<> HapticService::impact(HapticStrength strength) {
    if (state())
        co_await ref().read(hapticFeedbackProvider)(strength);
}

} // namespace zz
