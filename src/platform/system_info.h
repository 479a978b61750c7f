/// What the operating system says of itself.
#pragma once

#include <QString>

namespace zz::platform {

/// The system's product name and kernel version, such as "Windows 11 Version 22H2 (10.0.22621)".
[[nodiscard]] QString operatingSystemVersion();

} // namespace zz::platform
