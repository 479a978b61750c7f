/// The two forms of a log record: a line on the standard output and a line in the log file.
#pragma once

#include "core/logger/logger.h"
#include "platform/files.h"

#include <cstdio>

namespace zz {

/// The local time as "14:03:27.512804", or "14:03:27.512" at a whole millisecond.
QString timeOfDay(std::chrono::system_clock::time_point time);

/// Prints the line and the stack trace, never the error.
class ConsolePrinter final : public LogPrinter {
public:
    explicit ConsolePrinter(std::FILE* output = stdout) : output_(output) {}

    void onLog(const LogRecord& record) override;

private:
    std::FILE* output_;
};

/// Writes the line, the error and the stack trace. The first record empties the file, and each record is handed to
/// the system at once, so the last lines before an exit are kept. When the file cannot be written its lines are lost.
class FileLogPrinter final : public LogPrinter {
public:
    explicit FileLogPrinter(QString path) : path_(std::move(path)) {}

    void onLog(const LogRecord& record) override;

private:
    QString path_;
    std::optional<platform::OutputFile> sink_;
    /// The records that came while the file was being opened, such as the note that a link stood in its place.
    std::optional<QByteArray> opening_;
};

} // namespace zz
