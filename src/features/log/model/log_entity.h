/// One line of the VPN core's log.
#pragma once

#include "core/model/log_level.h"

#include <QDateTime>
#include <QList>

namespace zz {

struct LogEntity {
    std::optional<LogLevel> level;
    /// Local time.
    std::optional<QDateTime> time;
    /// Trimmed and sanitised.
    QString message;

    bool operator==(const LogEntity&) const = default;
};

using LogEntries = QList<LogEntity>;

} // namespace zz
