#include "platform/window_move.h"

namespace zz::platform {

std::unique_ptr<WindowMoveWatch> watchWindowMove(quintptr, std::function<void(bool)>) {
    return std::make_unique<WindowMoveWatch>();
}

} // namespace zz::platform
