#include "platform/url_scheme.h"

#include "platform/registry.h"

namespace zz::platform {

void registerUrlScheme(const QString& scheme, const QString& executable) {
    const QString key = R"(Software\Classes\)" + scheme;
    writeRegistryText({RegistryRoot::currentUser, key}, "URL Protocol", "");
    writeRegistryText({RegistryRoot::currentUser, key + R"(\shell\open\command)"}, "", u'"' + executable + R"(" "%1")");
}

} // namespace zz::platform
