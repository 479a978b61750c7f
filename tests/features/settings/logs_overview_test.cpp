#include "features/log/notifier/logs_overview_notifier.h"
#include "support/core/log_recorder.h"
#include "support/test_container.h"
#include "support/waiting.h"

#include <gmock/gmock.h>

namespace zz::test {
namespace {

using testing::Contains;

/// The core's side: it keeps the latest lines, and gives them to each new listener.
struct ScriptedLogs : LogRepository {
    LazyTask<LogResult<>> init() override {
        return [] { return completed(LogResult<>()); };
    }
    Stream<LogResult<LogEntries>> watchLogs() override { return lines.stream(); }
    LazyTask<LogResult<>> clearLogs() override {
        return [this] {
            return completed(clearFails ? LogResult<>(std::unexpect, LogFailure::unexpected({})) : LogResult<>());
        };
    }

    StreamController<LogResult<LogEntries>> lines{{.replayLatest = true}};
    bool clearFails = false;
};

LogEntries entries(std::initializer_list<const char*> messages) {
    LogEntries list;
    for (const char* message : messages)
        list.append({.level = LogLevel::info, .message = message});
    return list;
}

struct LogsOverview : testing::Test {
    LogsOverview() {
        app.overrideWithValue(logRepositoryProvider, AsyncValue<std::shared_ptr<LogRepository>>::data(logs));
        settle();
    }

    LogsOverviewState state() const { return app.read(logsOverviewNotifierProvider); }
    LogsOverviewNotifier& notifier() const { return app.notifier(logsOverviewNotifierProvider); }
    QStringList shown() const {
        QStringList messages;
        for (const LogEntity& entry : state().logs.valueOr({}))
            messages << entry.message;
        return messages;
    }

    const std::shared_ptr<ScriptedLogs> logs = std::make_shared<ScriptedLogs>();
    TestContainer app;
    const Subscription watching = app.listen(logsOverviewNotifierProvider, [](const LogsOverviewState&) {});
};

TEST_F(LogsOverview, ShowsOneUpdatePerIntervalAndAlwaysTheLatest) {
    logs->lines.add(entries({"a"}));
    settle();
    EXPECT_EQ(shown(), QStringList{"a"});

    app.clock.advance(100ms);
    logs->lines.add(entries({"a", "b"}));
    logs->lines.add(entries({"a", "b", "c"}));
    settle();
    EXPECT_EQ(shown(), QStringList{"a"});
    app.clock.advance(149ms);
    EXPECT_EQ(shown(), QStringList{"a"});
    app.clock.advance(1ms);
    EXPECT_EQ(shown(), (QStringList{"c", "b", "a"})) << "newest first";
}

TEST_F(LogsOverview, AFailureShowsUntilAClearAndAFailedClearChangesNothing) {
    LogRecorder log;
    logs->lines.add(entries({"a"}));
    app.clock.advance(250ms);
    logs->lines.add(LogResult<LogEntries>(std::unexpect, LogFailure::unexpected({})));
    settle();
    EXPECT_TRUE(state().logs.hasError());
    notifier().filterLevel(LogLevel::warn);
    EXPECT_TRUE(state().logs.hasError()) << "filters wait for lines";
    EXPECT_EQ(state().levelFilter, std::nullopt);

    logs->clearFails = true;
    await(notifier().clear());
    EXPECT_TRUE(state().logs.hasError());
    EXPECT_THAT(log.messages(LoggerLevel::warning), Contains("error clearing logs"));
    logs->clearFails = false;
    await(notifier().clear());
    EXPECT_TRUE(state().logs.isData() && shown().isEmpty());
}

} // namespace
} // namespace zz::test
