#include "platform/window_frame.h"

namespace zz::platform {

std::optional<QMargins> drawnWindowFrame(quintptr) {
    return std::nullopt;
}

} // namespace zz::platform
