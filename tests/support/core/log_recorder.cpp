#include "support/core/log_recorder.h"

#include <mutex>

namespace zz::test {

struct LogRecorder::Printer final : LogPrinter {
    void onLog(const LogRecord& record) override {
        const std::scoped_lock lock(mutex);
        records.push_back(record);
        if (callback)
            callback(record);
    }

    std::recursive_mutex mutex;
    std::vector<LogRecord> records;
    std::function<void(const LogRecord&)> callback;
};

LogRecorder::LogRecorder() : printer_(std::make_shared<Printer>()) {
    Logger::install(printer_, LoggerLevel::all);
}

LogRecorder::~LogRecorder() {
    Logger::install(nullptr, LoggerLevel::all);
}

std::vector<LogRecord> LogRecorder::records() const {
    const std::scoped_lock lock(printer_->mutex);
    return printer_->records;
}

QStringList LogRecorder::messages(LoggerLevel minimum) const {
    QStringList result;
    for (const LogRecord& record : records()) {
        if (record.level >= minimum)
            result.append(record.message);
    }
    return result;
}

QString LogRecorder::text() const {
    QStringList lines;
    for (const LogRecord& record : records())
        lines << record.message << errorText(record.error) << record.stackTrace;
    lines.removeAll(QString());
    return lines.join(u'\n');
}

void LogRecorder::clear() {
    const std::scoped_lock lock(printer_->mutex);
    printer_->records.clear();
}

void LogRecorder::onRecord(std::function<void(const LogRecord&)> callback) {
    const std::scoped_lock lock(printer_->mutex);
    printer_->callback = std::move(callback);
}

} // namespace zz::test
