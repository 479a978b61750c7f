/// Starting a program when the user signs in: a value under the user's "Run" key. On Linux the value is only stored
/// (see registry.h). A refused operation throws `SystemException`.
#pragma once

#include <QString>

namespace zz::platform {

/// False also when the entry starts another copy of the program.
[[nodiscard]] bool launchesAtLogin(const QString& name, const QString& executable);

void enableLaunchAtLogin(const QString& name, const QString& executable);
void disableLaunchAtLogin(const QString& name);

} // namespace zz::platform
