#include "platform/session_end.h"

namespace zz::platform {

void quitAtSessionEnd(std::function<void()>, std::chrono::milliseconds) {}

} // namespace zz::platform
