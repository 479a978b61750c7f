#include "core/logger/log_printers.h"

#include "core/logger/log_sanitizer.h"

#include <QDateTime>
#include <QScopeGuard>

namespace zz {
namespace {

constexpr qsizetype consoleLevelWidth = 10;

QString levelName(LoggerLevel level) {
    switch (level) {
    case LoggerLevel::all:
    case LoggerLevel::debug:
        return "DEBUG";
    case LoggerLevel::info:
        return "INFO";
    case LoggerLevel::warning:
        return "WARNING";
    case LoggerLevel::error:
    case LoggerLevel::off:
        return "ERROR";
    }
    Q_UNREACHABLE();
}

QByteArray sanitizedLine(const QString& text) {
    return sanitizeForLog(text).toUtf8() + '\n';
}

} // namespace

QString timeOfDay(std::chrono::system_clock::time_point time) {
    using namespace std::chrono;
    const auto wholeMilliseconds = floor<milliseconds>(time.time_since_epoch());
    const auto rest = floor<microseconds>(time.time_since_epoch() - wholeMilliseconds);
    const QString text = QDateTime::fromMSecsSinceEpoch(wholeMilliseconds.count()).time().toString(Qt::ISODateWithMs);
    return rest.count() == 0 ? text : text + QString::number(rest.count()).rightJustified(3, '0');
}

void ConsolePrinter::onLog(const LogRecord& record) {
    const QString level = QString('[' + levelName(record.level) + ']').leftJustified(consoleLevelWidth);
    QByteArray text =
        sanitizedLine(timeOfDay(record.time) + ' ' + level + " [" + record.loggerName + "] " + record.message);
    if (!record.stackTrace.isEmpty())
        text += sanitizedLine(record.stackTrace);
    std::fwrite(text.constData(), 1, static_cast<size_t>(text.size()), output_);
    std::fflush(output_);
}

void FileLogPrinter::onLog(const LogRecord& record) {
    QByteArray text = sanitizedLine(timeOfDay(record.time) + " - [" + levelName(record.level).front() + "] " +
                                    record.loggerName + ": " + record.message);
    if (record.error)
        text += sanitizedLine(errorText(record.error));
    if (!record.stackTrace.isEmpty())
        text += sanitizedLine(record.stackTrace);
    if (opening_) {
        *opening_ += text;
        return;
    }
    try {
        if (!sink_) {
            opening_.emplace();
            const auto done = qScopeGuard([this] { opening_.reset(); });
            sink_.emplace(path_, platform::OutputFile::Mode::truncate);
            text.prepend(*opening_);
        }
        sink_->write(text);
    } catch (const platform::FileSystemException&) {
        // There is nowhere to report this; the console still has the record.
    }
}

} // namespace zz
