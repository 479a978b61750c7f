#include "app/boot/boot_sequence.h"

#include "app/boot/network_check.h"
#include "async/background.h"
#include "async/timing.h"
#include "core/appwrite/appwrite_providers.h"
#include "core/appwrite/connect_stage.h"
#include "core/logger/logger.h"
#include "core/state/ambient.h"
#include "features/settings/data/clear_all_data.h"
#include "platform/system_proxy.h"

namespace zz {
namespace {

/// Lets the row show that it is running.
constexpr Duration stepPause = 60ms;

bool systemProxyIsOn() {
    try {
        return platform::isSystemProxyEnabled();
    } catch (...) {
        Logger::bootstrap().warning("the system proxy could not be checked", std::current_exception());
        return false;
    }
}

} // namespace

Task<> BootSequence::run() {
    while (true) {
        const Result<void> started = co_await attempt(runFromStart());
        if (started)
            co_return;
        Logger::bootstrap().error("start-up failed", started.error());
        co_await ask({BootBlock::Kind::fatal, errorText(started.error())});
    }
}

void BootSequence::choose(BootChoice choice) {
    choice_.complete(choice);
}

Task<> BootSequence::runFromStart() {
    BootChoice choice = BootChoice::retry;
    while (choice == BootChoice::retry) {
        scope_.set(bootStateProvider, {});
        scope_.set(appwriteOfflineModeProvider, false);
        co_await checkSystemProxy();
        choice = co_await reachBackend();
    }
    // The process ends with the wipe.
    if (choice == BootChoice::clearAllData) {
        co_await clearAllDataAndRestart(scope_, Tunnel::leaveAlone);
        co_return;
    }
    if (choice != BootChoice::proceed)
        goOnWithoutBackend(choice);
    co_await performMainBootstrap();
}

Task<> BootSequence::checkSystemProxy() {
    markBootRow(scope_, BootRow::systemProxy, BootStatus::running);
    BootStatus status = BootStatus::done;
    if (systemProxyIsOn()) {
        if (co_await ask({BootBlock::Kind::systemProxy}) != BootChoice::disableProxy) {
            status = BootStatus::skipped;
        } else if (const auto off = co_await attempt(runInBackground(platform::disableSystemProxy)); !off) {
            Logger::bootstrap().warning("the system proxy could not be disabled", off.error());
            status = BootStatus::failed;
        }
    }
    markBootRow(scope_, BootRow::systemProxy, status);
}

/// Ends when the backend is connected or the user has decided, who may do so before the check has ended.
Task<BootChoice> BootSequence::reachBackend() {
    choice_ = {};
    NetworkCheck check(scope_);
    check.run().whenDone([choice = choice_, scope = scope_](const Task<std::optional<BootBlock>>& done) {
        if (choice.isDone() || errorAs<Cancelled>(done.error()))
            return;
        if (done.error())
            choice.fail(done.error());
        else if (done.result())
            showBootBlock(scope, done.result());
        else
            choice.complete(BootChoice::proceed);
    });
    const BootChoice choice = co_await choice_.task();
    showBootBlock(scope_, std::nullopt);
    co_return choice;
}

/// Launched as it is, the app looks for the backend again once the shell needs it; offline it never does.
void BootSequence::goOnWithoutBackend(BootChoice choice) {
    scope_.set(appwriteOfflineModeProvider, choice == BootChoice::startOffline);
    scope_.invalidate(appwriteClientProvider);
    for (int index = 0; index < std::to_underlying(BootRow::appWindow); ++index) {
        const BootStatus status = scope_.read(bootStateProvider).statusOf(BootRow{index});
        if (status == BootStatus::pending || status == BootStatus::running)
            markBootRow(scope_, BootRow{index}, BootStatus::skipped);
    }
}

Task<> BootSequence::performMainBootstrap() {
    for (const BootStep& step : bootSteps()) {
        if (finishedSteps_.contains(step.name)) {
            markBootRow(scope_, step.row, BootStatus::done);
            continue;
        }
        co_await runStep(step);
        if (step.then)
            step.then(scope_);
    }
    markBootRow(scope_, BootRow::startUi, BootStatus::running);
    showShell_();
    startBackgroundWork(scope_);
    markBootRow(scope_, BootRow::startUi, BootStatus::done);
}

Task<> BootSequence::runStep(BootStep step) {
    while (true) {
        markBootRow(scope_, step.row, BootStatus::running);
        const Result<void> outcome = co_await attempt(attemptStep(step));
        markBootRow(scope_, step.row, outcome ? BootStatus::done : BootStatus::failed);
        if (outcome) {
            finishedSteps_.insert(step.name);
            co_return;
        }
        Logger::bootstrap().error(step.failureLog.isEmpty() ? '[' + step.name + "] failed" : step.failureLog,
                                  outcome.error());
        if (step.need == BootStep::Need::optional)
            co_return;
        if (co_await ask({BootBlock::Kind::stepError, errorText(outcome.error()), step.row}) == BootChoice::retry)
            continue;
        if (step.need == BootStep::Need::essential)
            std::rethrow_exception(outcome.error());
        markBootRow(scope_, step.row, BootStatus::skipped);
        co_return;
    }
}

Task<> BootSequence::attemptStep(BootStep step) {
    Clock& clock = *scope_.read(clockProvider);
    co_await delay(clock, stepPause);
    const Duration start = clock.elapsed();
    const Task<> work = step.run(scope_);
    co_await (step.limit ? timeout(clock, *step.limit, work) : work);
    Logger::bootstrap().debug(QString("[%1] %2ms").arg(step.name).arg((clock.elapsed() - start) / 1ms));
}

Task<BootChoice> BootSequence::ask(BootBlock block) {
    choice_ = {};
    showBootBlock(scope_, std::move(block));
    const BootChoice choice = co_await choice_.task();
    showBootBlock(scope_, std::nullopt);
    co_return choice;
}

} // namespace zz
