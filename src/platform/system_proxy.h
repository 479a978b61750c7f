/// The user's system-wide proxy switch. On Linux the switch is only stored (see registry.h). A refused operation throws
/// `SystemException`.
#pragma once

namespace zz::platform {

[[nodiscard]] bool isSystemProxyEnabled();

/// Turns the switch off and leaves the proxy's address as it is.
void disableSystemProxy();

namespace detail {
/// Has running programs read the proxy settings again.
void announceProxyChange();
} // namespace detail

} // namespace zz::platform
