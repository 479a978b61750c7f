#include "platform/elevation.h"

#include <unistd.h>

namespace zz::platform {

bool isProcessElevated() {
    return geteuid() == 0;
}

} // namespace zz::platform
