/// The platform's own settings. Each lives for the rest of the run once the settings page has built it.
#pragma once

#include "core/state/notifier.h"

namespace zz {

/// True when both Microsoft Store package families may reach the loopback interface.
class MicrosoftStoreLoopbackFix final : public AsyncNotifier<bool> {
public:
    Task<bool> build(Ref ref) override;

    /// Adds the exemptions and checks again; gives whether they were added. Fails when powershell cannot start.
    Task<bool> apply();
};

extern const NotifierProvider<MicrosoftStoreLoopbackFix> microsoftStoreLoopbackFixProvider;

/// The native runner's answer, and false on any failure.
class IgnoreBatteryOptimizations final : public AsyncNotifier<bool> {
public:
    Task<bool> build(Ref ref) override;
};

extern const NotifierProvider<IgnoreBatteryOptimizations> ignoreBatteryOptimizationsProvider;

/// A vendor's own auto-start permission, which this platform does not have: always false.
class AutostartSettings final : public AsyncNotifier<bool> {
public:
    Task<bool> build(Ref ref) override;
};

extern const NotifierProvider<AutostartSettings> autostartSettingsProvider;

} // namespace zz
