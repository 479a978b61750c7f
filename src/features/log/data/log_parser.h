/// Reads the lines that the VPN core writes, such as "+0300 2024-05-01 10:00:00 WARN dns: timeout".
#pragma once

#include "features/log/model/log_entity.h"

namespace zz {

struct LogParser {
    /// Never fails: what is neither time nor level is the message.
    static LogEntity parseSingbox(const QString& line);
};

} // namespace zz
