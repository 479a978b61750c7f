#include "features/connection/data/connection_platform_source.h"

#include "platform/elevation.h"

namespace zz {

Task<bool> ConnectionPlatformSourceImpl::checkPrivilege() {
    try {
        return completed(platform::isProcessElevated());
    } catch (...) {
        logger().warning("error checking privilege", std::current_exception());
        return completed(true);
    }
}

} // namespace zz
