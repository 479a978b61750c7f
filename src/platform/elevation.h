/// Whether this process has an administrator's rights, which a TUN device needs.
#pragma once

namespace zz::platform {

/// False also when the system does not tell. On Linux: whether the process runs as root.
[[nodiscard]] bool isProcessElevated();

} // namespace zz::platform
