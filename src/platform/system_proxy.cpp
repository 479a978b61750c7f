#include "platform/system_proxy.h"

#include "platform/registry.h"

namespace zz::platform {
namespace {

constexpr auto switchName = "ProxyEnable";

RegistryKey internetSettings() {
    return {RegistryRoot::currentUser, R"(Software\Microsoft\Windows\CurrentVersion\Internet Settings)"};
}

} // namespace

bool isSystemProxyEnabled() {
    return readRegistryNumber(internetSettings(), switchName).value_or(0) != 0;
}

void disableSystemProxy() {
    writeRegistryNumber(internetSettings(), switchName, 0);
    detail::announceProxyChange();
}

} // namespace zz::platform
