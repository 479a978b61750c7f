/// The folders that the operating system sets aside for the current user. Paths use "/" and have no trailing one.
#pragma once

#include <QString>

namespace zz::platform {

/// APPDATA on Windows, XDG_DATA_HOME on Linux. It may not exist yet. Throws when the system names none.
[[nodiscard]] QString roamingAppDataFolder();

/// The user's folder for temporary files. Where all users share one, as on Linux, a private folder inside it;
/// throws when that cannot be had.
[[nodiscard]] QString temporaryFolder();

} // namespace zz::platform
