#include "features/log/notifier/logs_overview_notifier.h"

#include "core/state/ambient.h"
#include "core/utils/dispose_delay.h"

#include <ranges>

namespace zz {

const NotifierProvider<LogsOverviewNotifier> logsOverviewNotifierProvider("logsOverviewNotifier",
                                                                          Lifetime::autoDispose);

LogsOverviewState LogsOverviewNotifier::build(Ref ref) {
    disposeDelay(ref, keptUnwatched);
    typing_.emplace(*ref.read(clockProvider), filterDelay);
    ref.onListenedChange([this](bool listened) {
        listened_ = listened;
        follow();
    });
    ref.onDispose([this] {
        logger().debug("disposing");
        subscription_.cancel();
        window_.cancel();
        typing_.reset();
    });
    detach(open(), "following the logs");
    return {};
}

void LogsOverviewNotifier::filterMessage(QString text) {
    filterText_ = std::move(text);
    typing_->call([this] {
        if (state().logs.isData())
            change([this](LogsOverviewState& next) {
                next.logs = AsyncValue<LogEntries>::data(filtered());
                next.filter = filterText_;
            });
    });
}

void LogsOverviewNotifier::filterLevel(std::optional<LogLevel> level) {
    minimum_ = level;
    if (state().logs.isData())
        change([this](LogsOverviewState& next) {
            next.logs = AsyncValue<LogEntries>::data(filtered());
            next.levelFilter = minimum_;
        });
}

void LogsOverviewNotifier::pause() {
    logger().debug("pausing");
    change([](LogsOverviewState& next) { next.paused = true; });
    follow();
}

void LogsOverviewNotifier::resume() {
    logger().debug("resuming");
    change([](LogsOverviewState& next) { next.paused = false; });
    follow();
}

Task<> LogsOverviewNotifier::clear() {
    logger().debug("clearing");
    const auto repository = co_await ref().future(logRepositoryProvider);
    if (const LogResult<> cleared = co_await repository->clearLogs()(); !cleared) {
        logger().warning("error clearing logs", std::make_exception_ptr(cleared.error()));
        co_return;
    }
    delivered_.clear();
    change([](LogsOverviewState& next) { next.logs = AsyncValue<LogEntries>::data({}); });
}

Task<> LogsOverviewNotifier::open() {
    logger().debug("adding listeners");
    try {
        repository_ = co_await ref().future(logRepositoryProvider);
    } catch (...) {
        // Without its files the logs cannot come: say so rather than load for ever.
        fail(std::current_exception());
        co_return;
    }
    follow();
}

void LogsOverviewNotifier::follow() {
    const bool wanted = repository_ && listened_ && !state().paused;
    if (!wanted) {
        subscription_.cancel();
        window_.cancel();
        held_.reset();
    } else if (!subscription_) {
        // The core keeps the latest lines: a new listener gets them at once.
        subscription_ = repository_->watchLogs().listen([this](const LogResult<LogEntries>& event) { receive(event); },
                                                        [this](const ErrorPtr& error) { fail(error); });
    }
}

void LogsOverviewNotifier::receive(LogResult<LogEntries> event) {
    if (window_.isActive()) {
        held_ = std::move(event);
        return;
    }
    show(event);
    window_ = ref().read(clockProvider)->after(updateInterval, [this] {
        if (auto held = std::exchange(held_, std::nullopt))
            receive(std::move(*held));
    });
}

void LogsOverviewNotifier::show(const LogResult<LogEntries>& event) {
    if (!event)
        return fail(std::make_exception_ptr(event.error()));
    delivered_ = *event;
    std::ranges::reverse(delivered_);
    change([this](LogsOverviewState& next) { next.logs = AsyncValue<LogEntries>::data(filtered()); });
}

void LogsOverviewNotifier::fail(ErrorPtr error) {
    delivered_.clear();
    change([&](LogsOverviewState& next) { next.logs = AsyncValue<LogEntries>::failure(std::move(error)); });
}

LogEntries LogsOverviewNotifier::filtered() const {
    if (!minimum_ && filterText_.isEmpty())
        return delivered_;
    LogEntries kept;
    for (const LogEntity& entry : delivered_) {
        const bool matches = filterText_.isEmpty() || entry.message.contains(filterText_);
        const bool severe = !minimum_ || !entry.level || *entry.level >= *minimum_;
        if (matches && severe)
            kept.append(entry);
    }
    return kept;
}

void LogsOverviewNotifier::change(const std::function<void(LogsOverviewState&)>& edit) {
    LogsOverviewState next = state();
    edit(next);
    setState(std::move(next));
}

} // namespace zz
