/// Makes a program the handler of a URL scheme. Without effect on the Linux desktop (see registry.h).
#pragma once

#include <QString>

namespace zz::platform {

/// For the current user, links of `scheme` start `executable` with the link as its first argument. Throws on failure.
void registerUrlScheme(const QString& scheme, const QString& executable);

} // namespace zz::platform
