/// Named loggers. All of them share one minimum level and one printer (see `LoggerController`), and every printed text
/// passes `sanitizeForLog`. They may be used from any thread.
#pragma once

#include "base/error.h"

#include <QString>

#include <chrono>
#include <memory>
#include <typeinfo>

namespace zz {

/// `all` and `off` are thresholds only; no record has them.
enum class LoggerLevel { all, debug, info, warning, error, off };

struct LogRecord {
    LoggerLevel level = LoggerLevel::info;
    QString loggerName;
    QString message;
    ErrorPtr error = {};
    QString stackTrace = {}; ///< Only what the caller passed; none is ever captured.
    std::chrono::system_clock::time_point time = {};
};

class LogPrinter {
public:
    virtual ~LogPrinter() = default;

    /// Called for one record at a time, on the thread that logs. Must not throw.
    virtual void onLog(const LogRecord& record) = 0;
};

/// What the UI toolkit tells about one of its errors.
struct FrameworkErrorReport {
    bool silent = false;
    QString layer;       ///< The toolkit's logging category.
    QString description; ///< The full report.
    ErrorPtr error = {};
    QString stackTrace = {};
};

/// A logger is its name: two with the same name are the same logger.
class Logger {
public:
    explicit Logger(QString name) : name_(std::move(name)) {}

    static const Logger& app();
    static const Logger& bootstrap();
    static const Logger& auth();

    const QString& name() const { return name_; }

    /// The logger named "parent.child".
    Logger child(const QString& name) const { return Logger(name_ + '.' + name); }

    void debug(const QString& message, const ErrorPtr& error = {}, const QString& stackTrace = {}) const;
    void info(const QString& message, const ErrorPtr& error = {}, const QString& stackTrace = {}) const;
    void warning(const QString& message, const ErrorPtr& error = {}, const QString& stackTrace = {}) const;
    void error(const QString& message, const ErrorPtr& error = {}, const QString& stackTrace = {}) const;

    /// Whether a record of this level would be printed; for messages that are costly to build.
    static bool isEnabled(LoggerLevel level);

    /// Replaces the printer and the minimum level of all loggers. Without a printer, records are dropped.
    static void install(std::shared_ptr<LogPrinter> printer, LoggerLevel minimum);

    /// Sends Qt's own warnings to `logFrameworkError`, and errors that nobody handles to `logUncaughtError`.
    static void installErrorHooks();

    static void logFrameworkError(const FrameworkErrorReport& report);

    /// Always true: the error counts as handled.
    static bool logUncaughtError(const ErrorPtr& error, const QString& stackTrace = {});

    bool operator==(const Logger&) const = default;

private:
    void log(LoggerLevel level, const QString& message, const ErrorPtr& error, const QString& stackTrace) const;

    QString name_;
};

/// The name of a type and of its arguments, without namespaces.
QString typeName(const std::type_info& type);

/// Gives a class `logger()`, the logger named after it (after the object's own class, if it has virtual functions).
template <class Marker> class LoggerRole {
public:
    Logger logger(this const auto& self) { return Logger(typeName(typeid(self))); }
};

using AppLogger = LoggerRole<struct AppRole>;     ///< State holders and other application classes.
using InfraLogger = LoggerRole<struct InfraRole>; ///< The data layer.
using PresLogger = LoggerRole<struct PresRole>;   ///< Pages and dialogs.

} // namespace zz
