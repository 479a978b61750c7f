/// Removes, at start, the core configurations that an earlier run left behind: they hold keys. And the core's logs of
/// an earlier run that a wipe ended while its core could still write them.
#pragma once

#include "features/connection/model/core_config_files.h"

namespace zz {

struct StaleConfigCleanup {
    /// Blocks, and gives the names of the files that it deleted. One that cannot be deleted is skipped.
    static QStringList run(const QString& tempDir, const QString& workingDir);

    static bool isTempConfigName(const QString& name) { return CoreConfigFiles::isTempConfigName(name); }
};

} // namespace zz
