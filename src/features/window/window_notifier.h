/// Showing and hiding the main window, and quitting.
#pragma once

#include "async/clock.h"
#include "core/logger/logger.h"
#include "core/state/notifier.h"

namespace zz {

/// The side of it that has widgets. The app fills these in; until then they do nothing.
struct WindowControls {
    std::function<void()> show = [] {};
    std::function<void()> hide = [] {};
    std::function<void()> destroyTray = [] {};
    std::function<void()> destroyWindow = [] {};
};

extern const Provider<WindowControls> windowControlsProvider;

/// False while the window is hidden in the tray or minimised, or another program is the active one.
extern const StateProvider<bool> appInForegroundProvider;

/// False while the window is hidden in the tray or minimised, whichever program is active.
extern const StateProvider<bool> windowVisibleProvider;

/// The quit's time at the end of a Windows session, of the few seconds the system gives: the app holds the end up a
/// moment longer, so that the quit ends the process before the system may.
inline constexpr Duration sessionEndQuitLimit = 3800ms;

/// Its state is whether the app is quitting.
class WindowNotifier final : public Notifier<bool>, AppLogger {
public:
    bool build(Ref) override { return false; }

    /// Shows the window, also from the tray or minimised, and brings it to the front.
    void open();
    /// Hides the window; the app lives on in the tray.
    void close();

    /// Stops the tunnel, also where a connect is under way, takes tray and window down, waits for the stores' writes
    /// under way and ends the process. No step can hold that up for more than five seconds; given a `limit`, the whole
    /// quit ends within it, and a core slow to stop leaves the stores a quarter of it. A call while the quit is under
    /// way starts nothing; its `limit`, counted from then, shortens that quit's.
    Task<> quit(std::optional<Duration> limit = std::nullopt);

private:
    /// Whether a step leaves the stores their share of the quit's time, or is theirs.
    enum class StepShare { leavesTheStores, stores };
    struct RunningStep {
        /// The step's outcome, or the end of its time.
        Completer<> outcome;
        Duration start;
        StepShare share;
    };

    Task<> runQuitStep(QString name, LazyTask<> step, StepShare share = StepShare::leavesTheStores);
    void armStepTimer();
    void armFlushTimer();
    Task<> disconnect();
    Task<> flushStores();

    /// When the quit must have ended, on the clock's `elapsed`, and how much of that is the stores' alone.
    Duration deadline_{};
    Duration storesShare_{};
    std::optional<RunningStep> step_;
    Timer stepTimer_;
    /// Completes when the stores' wait under way is to end.
    std::optional<Completer<>> flushEnd_;
    Timer flushTimer_;
};

extern const NotifierProvider<WindowNotifier> windowNotifierProvider;

} // namespace zz
