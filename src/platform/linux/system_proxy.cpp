#include "platform/system_proxy.h"

namespace zz::platform {

// No program here reads the stored switch.
void detail::announceProxyChange() {}

} // namespace zz::platform
