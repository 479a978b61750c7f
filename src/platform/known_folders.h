/// The folders that the operating system sets aside for the current user. Paths use "/" and have no trailing one.
#pragma once

#include <QString>

namespace zz::platform {

/// APPDATA on Windows, XDG_DATA_HOME on Linux. It may not exist yet. Throws when the system names none.
[[nodiscard]] QString roamingAppDataFolder();

/// The system's folder for temporary files.
[[nodiscard]] QString temporaryFolder();

} // namespace zz::platform
