/// Sets logging up in the three stages of the start, and is the printer from the second stage on.
#pragma once

#include "core/logger/log_printers.h"

namespace zz {

class LoggerController final : public LogPrinter {
public:
    /// Console only, every level.
    static void preInit();
    /// Logs each link that a write replaced, from then on. `preInit` calls it.
    static void logReplacedLinks();
    /// How a replaced link is told, also before logging has begun.
    static QString replacedLinkWarning(const QString& path);

    /// Console and the file at `logPath`, every level. The file is not touched before the first record.
    static void init(const QString& logPath);

    /// Drops records below info from here on. Throws when `init` has not run.
    static void postInit();

    explicit LoggerController(QString logPath) : file_(std::move(logPath)) {}

    void onLog(const LogRecord& record) override;

private:
    ConsolePrinter console_;
    FileLogPrinter file_;
};

} // namespace zz
