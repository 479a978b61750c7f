/// Which programs go through the proxy: all, only the listed ones, or all but the listed ones.
#pragma once

#include <QString>

namespace zz {

enum class PerAppProxyMode { off, include, exclude };

/// "off", "include" or "exclude".
QString perAppProxyModeName(PerAppProxyMode mode);

/// Throws for anything but one of the exact names.
PerAppProxyMode perAppProxyModeByName(const QString& name);

} // namespace zz
