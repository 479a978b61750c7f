#include "features/window/window_notifier.h"

#include "async/jobs.h"
#include "async/timing.h"
#include "core/logger/shutdown_trace.h"
#include "core/services/app_process.h"
#include "core/state/ambient.h"
#include "features/connection/notifier/connection_notifier.h"
#include "features/stores/user_stores.h"

namespace zz {
namespace {

constexpr Duration quitStepLimit = 5s;
/// The stores' wait ends this much before its step's, so that the stores that did not answer are named.
constexpr Duration storesNamingMargin = 100ms;

Task<> run(std::function<void()> action) {
    action();
    co_return;
}

} // namespace

const Provider<WindowControls> windowControlsProvider("windowControls", [](Ref) { return WindowControls(); });
const StateProvider<bool> appInForegroundProvider("appInForeground", true);
const StateProvider<bool> windowVisibleProvider("windowVisible", true);
const NotifierProvider<WindowNotifier> windowNotifierProvider("window");

void WindowNotifier::open() {
    if (!state())
        ref().read(windowControlsProvider).show();
}

void WindowNotifier::close() {
    ref().read(windowControlsProvider).hide();
}

Task<> WindowNotifier::quit(std::optional<Duration> limit) {
    Clock& clock = *ref().read(clockProvider);
    if (state()) {
        // The session's end gives a quit under way, such as the user's, no more time than it gives its own.
        if (limit && clock.elapsed() + *limit < deadline_) {
            deadline_ = clock.elapsed() + *limit;
            storesShare_ = *limit / 4;
            if (step_) {
                armStepTimer();
                if (flushEnd_)
                    armFlushTimer();
            }
        }
        co_return;
    }
    setState(true);
    ShutdownTrace::start();

    deadline_ = clock.elapsed() + limit.value_or(Duration::max() / 2);
    // A quarter of an overall limit is the stores' alone, however long the core takes to stop.
    storesShare_ = limit ? *limit / 4 : 0s;

    const WindowControls controls = ref().read(windowControlsProvider);
    co_await runQuitStep("disconnect", [this] { return disconnect(); });
    co_await runQuitStep("tray destroy", [controls] { return run(controls.destroyTray); });
    co_await runQuitStep("window destroy", [controls] { return run(controls.destroyWindow); });

    // A change made a moment ago may still be on its way to its file, and an entry cut in the middle of its write
    // would not open at the next start.
    co_await runQuitStep("stores flush", [this] { return flushStores(); }, StepShare::stores);

    ShutdownTrace::write("quit: завершаем процесс");
    ref().read(appProcessProvider).exit(0);
}

Task<> WindowNotifier::runQuitStep(QString name, LazyTask<> step, StepShare share) {
    Clock& clock = *ref().read(clockProvider);
    const Duration start = clock.elapsed();
    const Completer<> outcome;
    step_ = RunningStep{.outcome = outcome, .start = start, .share = share};
    armStepTimer();
    // The step's work begins in a job of its own, with this quit already waiting for its outcome: should the session's
    // end arrive inside that work, as it may in the tray's call, the loop that holds the end up fails the step at its
    // time and takes the quit on to its end.
    post([owner = Guard(this), step = std::move(step), outcome] {
        if (owner)
            step().whenDone([outcome](const Task<>& done) { outcome.completeFrom(done); });
    });
    const Result<void> result = co_await attempt(outcome.task());
    step_.reset();
    stepTimer_.cancel();

    const QString took = QString::number((clock.elapsed() - start) / 1ms) + "ms";
    if (result) {
        ShutdownTrace::write(name + ": готово за " + took);
    } else {
        ShutdownTrace::write(name + ": ошибка за " + took + " — " + errorText(result.error()));
        logger().warning("error on quit step [" + name + "]", result.error());
    }
}

/// The running step ends at its own limit or where the quit's deadline leaves it, whichever is first. The step's work
/// goes on; its late outcome is dropped.
void WindowNotifier::armStepTimer() {
    Clock& clock = *ref().read(clockProvider);
    const Duration kept = step_->share == StepShare::leavesTheStores ? storesShare_ : 0s;
    const Duration end = std::min(step_->start + quitStepLimit, deadline_ - kept);
    const Duration limit = std::max(end - step_->start, Duration(0));
    stepTimer_ = clock.after(std::max(end - clock.elapsed(), Duration(0)),
                             [outcome = step_->outcome, limit] { outcome.fail(TimeoutException(limit)); });
}

/// The stores' wait ends a little before their step, also where the session's end shortens it, so that the stores
/// that did not answer are named.
void WindowNotifier::armFlushTimer() {
    Clock& clock = *ref().read(clockProvider);
    const Duration end = std::min(step_->start + quitStepLimit, deadline_) - storesNamingMargin;
    flushTimer_ = clock.after(std::max(end - clock.elapsed(), Duration(0)), [end = *flushEnd_] { end.complete(); });
}

/// Fails with what each store that failed or did not answer in time gave.
Task<> WindowNotifier::flushStores() {
    // Its step has had its time before the work could begin.
    if (!step_)
        co_return;
    flushEnd_.emplace();
    armFlushTimer();
    const Task<> timeUp = flushEnd_->task();
    QStringList failures;
    for (const auto& [store, error] : co_await endUserStores(ref(), StoreEnding::flush, timeUp))
        failures << nameOf(store) + ": " + errorText(error);
    flushEnd_.reset();
    flushTimer_.cancel();
    if (!failures.isEmpty())
        throw Error(failures.join("; "));
}

Task<> WindowNotifier::disconnect() {
    co_await closeConnectionForExit(ref());
}

} // namespace zz
