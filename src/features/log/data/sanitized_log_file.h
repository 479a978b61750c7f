/// The copy of a log file that the user passes on: every line masked as the printed log is.
#pragma once

#include "async/task.h"

#include <QString>

namespace zz {

struct SanitizedLogFile {
    /// The folder "share" beside `file`.
    static QString directoryFor(const QString& file);

    /// The copy, named after `file` with "_shared.log", which replaces an earlier one. Never fails: a file that does
    /// not exist, or cannot be copied, is given back as it is.
    static Task<QString> prepare(QString file);
};

} // namespace zz
