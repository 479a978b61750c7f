#include "core/logger/logger.h"

#include "async/jobs.h"

#include <QRegularExpression>

#include <atomic>
#include <cxxabi.h>
#include <map>
#include <mutex>
#include <typeindex>

namespace zz {
namespace {

struct Configuration {
    std::recursive_mutex mutex; // A printer may cause a toolkit warning, which comes back as a record.
    std::shared_ptr<LogPrinter> printer;
    std::atomic<LoggerLevel> minimum = LoggerLevel::off;
};

/// Never destroyed: the toolkit still warns while the process's statics go.
Configuration& configuration() {
    [[clang::no_destroy]] static Configuration instance;
    return instance;
}

bool isRenderingLayer(const QString& category) {
    return category.startsWith(u"qt.gui.") || category.startsWith(u"qt.text.") || category == u"qt.widgets.painting";
}

void onToolkitMessage(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    Logger::logFrameworkError({.silent = type == QtDebugMsg || type == QtInfoMsg,
                               .layer = QString::fromUtf8(context.category),
                               .description = message});
}

QString demangled(const std::type_info& type) {
    const std::unique_ptr<char, decltype(&std::free)> name(abi::__cxa_demangle(type.name(), nullptr, nullptr, nullptr),
                                                           &std::free);
    return QString::fromUtf8(name ? name.get() : type.name());
}

} // namespace

const Logger& Logger::app() {
    [[clang::no_destroy]] static const Logger logger("app");
    return logger;
}

const Logger& Logger::bootstrap() {
    static const Logger logger("bootstrap");
    return logger;
}

const Logger& Logger::auth() {
    static const Logger logger("auth");
    return logger;
}

void Logger::debug(const QString& message, const ErrorPtr& error, const QString& stackTrace) const {
    log(LoggerLevel::debug, message, error, stackTrace);
}

void Logger::info(const QString& message, const ErrorPtr& error, const QString& stackTrace) const {
    log(LoggerLevel::info, message, error, stackTrace);
}

void Logger::warning(const QString& message, const ErrorPtr& error, const QString& stackTrace) const {
    log(LoggerLevel::warning, message, error, stackTrace);
}

void Logger::error(const QString& message, const ErrorPtr& error, const QString& stackTrace) const {
    log(LoggerLevel::error, message, error, stackTrace);
}

void Logger::log(LoggerLevel level, const QString& message, const ErrorPtr& error, const QString& stackTrace) const {
    if (!isEnabled(level))
        return;
    const std::scoped_lock lock(configuration().mutex);
    if (const auto printer = configuration().printer)
        printer->onLog({level, name_, message, error, stackTrace, std::chrono::system_clock::now()});
}

bool Logger::isEnabled(LoggerLevel level) {
    return level >= configuration().minimum;
}

void Logger::install(std::shared_ptr<LogPrinter> printer, LoggerLevel minimum) {
    const std::scoped_lock lock(configuration().mutex);
    configuration().minimum = printer ? minimum : LoggerLevel::off;
    configuration().printer = std::move(printer);
}

void Logger::installErrorHooks() {
    qInstallMessageHandler(&onToolkitMessage);
    // The name of the work that failed is all there is of a stack trace.
    setUnhandledErrorHandler([](const QString& what, const ErrorPtr& error) { logUncaughtError(error, "in " + what); });
}

void Logger::logFrameworkError(const FrameworkErrorReport& report) {
    if (report.silent)
        return;
    const QString prefix = "Qt Error: ";
    if (isRenderingLayer(report.layer))
        app().error(prefix + report.description);
    else
        app().error(prefix + (report.error ? errorText(report.error) : report.description), report.error,
                    report.stackTrace);
}

bool Logger::logUncaughtError(const ErrorPtr& error, const QString& stackTrace) {
    app().error("Uncaught Error: " + errorText(error), error, stackTrace);
    return true;
}

QString typeName(const std::type_info& type) {
    static const QRegularExpression scope(R"((\w+|\(anonymous namespace\))::)");
    static std::map<std::type_index, QString> names;
    static std::mutex mutex;
    const std::scoped_lock lock(mutex);
    QString& name = names[type];
    if (name.isEmpty())
        name = demangled(type).remove(scope);
    return name;
}

} // namespace zz
