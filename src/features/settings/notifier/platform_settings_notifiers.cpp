#include "features/settings/notifier/platform_settings_notifiers.h"

#include "features/settings/data/microsoft_store_loopback.h"
#include "features/settings/data/settings_repository.h"

namespace zz {

const NotifierProvider<MicrosoftStoreLoopbackFix> microsoftStoreLoopbackFixProvider("microsoftStoreLoopbackFix");
const NotifierProvider<IgnoreBatteryOptimizations> ignoreBatteryOptimizationsProvider("ignoreBatteryOptimizations");
const NotifierProvider<AutostartSettings> autostartSettingsProvider("autostartSettings");

Task<bool> MicrosoftStoreLoopbackFix::build(Ref ref) {
    return isMicrosoftStoreLoopbackFixApplied(ref);
}

Task<bool> MicrosoftStoreLoopbackFix::apply() {
    const Scope scope = ref();
    const bool applied = co_await applyMicrosoftStoreLoopbackFix(scope);
    scope.invalidate(microsoftStoreLoopbackFixProvider);
    co_return applied;
}

Task<bool> IgnoreBatteryOptimizations::build(Ref ref) {
    const auto answer = co_await ref.read(settingsRepositoryProvider)->isIgnoringBatteryOptimizations()();
    co_return answer.value_or(false);
}

Task<bool> AutostartSettings::build(Ref) {
    return completed(false);
}

} // namespace zz
