/// Seeing what the code under test logs.
#pragma once

#include "core/logger/logger.h"

#include <QStringList>

#include <functional>
#include <vector>

namespace zz::test {

/// Takes every record of every logger, before it is sanitized, for as long as it lives.
class LogRecorder {
public:
    LogRecorder();
    ~LogRecorder();
    Q_DISABLE_COPY_MOVE(LogRecorder)

    std::vector<LogRecord> records() const;

    /// The messages of the records at `minimum` or above, in order.
    QStringList messages(LoggerLevel minimum = LoggerLevel::all) const;

    /// Every message, error text and stack trace as one text: for showing that a secret is in none of them.
    QString text() const;

    /// Whether `text` holds `part`.
    bool contains(const QString& part) const { return text().contains(part); }

    void clear();

    /// Calls `callback` with each record from now on, inside the logging call.
    void onRecord(std::function<void(const LogRecord&)> callback);

private:
    struct Printer;
    std::shared_ptr<Printer> printer_;
};

} // namespace zz::test
