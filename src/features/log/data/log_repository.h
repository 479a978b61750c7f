/// Prepares the log files at start, and turns the VPN core's log into entries.
#pragma once

#include "async/stream.h"
#include "core/logger/log_path_resolver.h"
#include "core/logger/logger.h"
#include "features/log/model/log_entity.h"
#include "features/log/model/log_failure.h"

namespace zz {

class SingboxService;

template <class T = void> using LogResult = std::expected<T, LogFailure>;

class LogRepository {
public:
    virtual ~LogRepository() = default;

    /// Moves the last run's core log aside. Afterwards both log files exist.
    virtual LazyTask<LogResult<>> init() = 0;
    /// The last lines, oldest first: at once and after each change. A failure ends the stream.
    virtual Stream<LogResult<LogEntries>> watchLogs() = 0;
    /// Forgets the lines read so far. The files stay as they are.
    virtual LazyTask<LogResult<>> clearLogs() = 0;
};

class LogRepositoryImpl : public LogRepository, InfraLogger {
public:
    LogRepositoryImpl(std::shared_ptr<SingboxService> singbox, LogPathResolver paths)
        : singbox_(std::move(singbox)), paths_(std::move(paths)) {}

    LazyTask<LogResult<>> init() override;
    Stream<LogResult<LogEntries>> watchLogs() override;
    LazyTask<LogResult<>> clearLogs() override;

private:
    std::shared_ptr<SingboxService> singbox_;
    LogPathResolver paths_;
};

/// Has run `init`, or fails with its `LogFailure`.
extern const AsyncProvider<std::shared_ptr<LogRepository>> logRepositoryProvider;

} // namespace zz
