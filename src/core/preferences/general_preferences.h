/// The app's general settings.
#pragma once

#include "core/preferences/per_app_proxy_mode.h"
#include "core/preferences/preferences_notifier.h"

namespace zz {

struct Preferences {
    static const PreferenceProvider<bool> introCompleted;
    /// Stored and shown, and without effect: every start opens the window.
    static const PreferenceProvider<bool> silentStart;
    /// Closing the window quits instead of hiding it to the tray.
    static const PreferenceProvider<bool> quitOnClose;
    static const PreferenceProvider<bool> autoCheckForUpdates;
    static const PreferenceProvider<bool> autostartHintShown;
    static const PreferenceProvider<bool> autoCheckIp;
    static const PreferenceProvider<bool> showCountryFlagInTray;
    static const PreferenceProvider<bool> disableMemoryLimit;
    static const PreferenceProvider<PerAppProxyMode, QString> perAppProxyMode;
};

/// A flag that the app only reads. It is on by default in `Environment::prod`.
class DebugModeNotifier final : public Notifier<bool> {
public:
    bool build(Ref ref) override;
};

extern const NotifierProvider<DebugModeNotifier> debugModeNotifierProvider;

} // namespace zz
