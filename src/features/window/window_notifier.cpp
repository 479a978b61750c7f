#include "features/window/window_notifier.h"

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
    if (state())
        co_return;
    setState(true);
    ShutdownTrace::start();

    Clock& clock = *ref().read(clockProvider);
    const Duration deadline = clock.elapsed() + limit.value_or(Duration::max() / 2);
    // A quarter of an overall limit is the stores' alone, however long the core takes to stop.
    const Duration storesShare = limit ? *limit / 4 : 0s;
    const auto stepLimit = [&clock, deadline](Duration kept) {
        return std::clamp(deadline - kept - clock.elapsed(), Duration(0), quitStepLimit);
    };

    const WindowControls controls = ref().read(windowControlsProvider);
    co_await runQuitStep("disconnect", [this] { return disconnect(); }, stepLimit(storesShare));
    co_await runQuitStep("tray destroy", [controls] { return run(controls.destroyTray); }, stepLimit(storesShare));
    co_await runQuitStep("window destroy", [controls] { return run(controls.destroyWindow); }, stepLimit(storesShare));

    // A change made a moment ago may still be on its way to its file, and an entry cut in the middle of its write
    // would not open at the next start.
    const Duration storesLimit = stepLimit(0s);
    co_await runQuitStep(
        "stores flush",
        [this, storesLimit] { return flushStores(std::max(storesLimit - storesNamingMargin, Duration(0))); },
        storesLimit);

    ShutdownTrace::write("quit: завершаем процесс");
    ref().read(appProcessProvider).exit(0);
}

Task<> WindowNotifier::runQuitStep(QString name, LazyTask<> step, Duration limit) {
    Clock& clock = *ref().read(clockProvider);
    const Duration start = clock.elapsed();
    const Result<void> outcome = co_await attempt(timeout(clock, limit, step()));
    const QString took = QString::number((clock.elapsed() - start) / 1ms) + "ms";
    if (outcome) {
        ShutdownTrace::write(name + ": готово за " + took);
    } else {
        ShutdownTrace::write(name + ": ошибка за " + took + " — " + errorText(outcome.error()));
        logger().warning("error on quit step [" + name + "]", outcome.error());
    }
}

/// Fails with what each store that failed or did not answer in time gave.
Task<> WindowNotifier::flushStores(Duration limit) {
    QStringList failures;
    for (const auto& [store, error] : co_await endUserStores(ref(), StoreEnding::flush, limit))
        failures << nameOf(store) + ": " + errorText(error);
    if (!failures.isEmpty())
        throw Error(failures.join("; "));
}

Task<> WindowNotifier::disconnect() {
    co_await closeConnectionForExit(ref());
}

} // namespace zz
