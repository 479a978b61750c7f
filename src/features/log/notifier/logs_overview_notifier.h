/// What the logs page shows: the core's latest lines, newest first, through the user's filters.
#pragma once

#include "async/callback_debouncer.h"
#include "async/clock.h"
#include "core/logger/logger.h"
#include "core/state/notifier.h"
#include "features/log/data/log_repository.h"

namespace zz {

struct LogsOverviewState {
    /// Newest first. An error holds the `LogFailure`.
    AsyncValue<LogEntries> logs = AsyncValue<LogEntries>::loading();
    bool paused = false;
    QString filter;
    /// None for every level.
    std::optional<LogLevel> levelFilter;

    bool operator==(const LogsOverviewState&) const = default;
};

/// Follows the core's log while the page shows and the user has not paused it. A pause only stops following: the lines
/// of the pause come with the resumption, as the core keeps the latest ones. Updates come at most every 250 ms, the
/// latest always last. Kept for 20 s after the page is left, so a quick return finds it as it was.
class LogsOverviewNotifier final : public Notifier<LogsOverviewState>, AppLogger {
public:
    static constexpr Duration updateInterval = 250ms;
    static constexpr Duration filterDelay = 200ms;
    static constexpr Duration keptUnwatched = 20s;

    LogsOverviewState build(Ref ref) override;

    /// Filters once the typing has paused.
    void filterMessage(QString text);
    void filterLevel(std::optional<LogLevel> level);
    void pause();
    void resume();
    /// Forgets the lines so far; the file stays. A failure is only logged.
    Task<> clear();

private:
    Task<> open();
    void follow();
    void receive(LogResult<LogEntries> event);
    void show(const LogResult<LogEntries>& event);
    void fail(ErrorPtr error);
    LogEntries filtered() const;
    void change(const std::function<void(LogsOverviewState&)>& edit);

    std::shared_ptr<LogRepository> repository_;
    Subscription subscription_;
    /// Newest first.
    LogEntries delivered_;
    QString filterText_;
    std::optional<LogLevel> minimum_;
    bool listened_ = false;
    Timer window_;
    std::optional<LogResult<LogEntries>> held_;
    std::optional<CallbackDebouncer> typing_;
};

extern const NotifierProvider<LogsOverviewNotifier> logsOverviewNotifierProvider;

} // namespace zz
