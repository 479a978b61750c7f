/// Running another program and waiting for its end, without blocking.
#pragma once

#include "async/task.h"

#include <QStringList>

namespace zz {

struct ProcessResult {
    /// -1 when it crashed.
    int exitCode = 0;
    QByteArray output;
    QByteArray errorOutput = {};
};

/// Starts `program`, a full path, without a shell. Fails when it cannot be started. The child runs to its end whether
/// or not the task is kept.
Task<ProcessResult> runProcess(const QString& program, const QStringList& arguments, const QString& workingFolder = {});

} // namespace zz
