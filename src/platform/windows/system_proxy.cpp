#include "platform/system_proxy.h"

#include <windows.h>
// Needs windows.h before it.
#include <wininet.h>

namespace zz::platform {

void detail::announceProxyChange() {
    InternetSetOptionW(nullptr, INTERNET_OPTION_SETTINGS_CHANGED, nullptr, 0);
    InternetSetOptionW(nullptr, INTERNET_OPTION_REFRESH, nullptr, 0);
}

} // namespace zz::platform
