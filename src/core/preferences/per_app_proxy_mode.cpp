#include "core/preferences/per_app_proxy_mode.h"

#include "base/error.h"

namespace zz {

QString perAppProxyModeName(PerAppProxyMode mode) {
    switch (mode) {
    case PerAppProxyMode::off:
        return "off";
    case PerAppProxyMode::include:
        return "include";
    case PerAppProxyMode::exclude:
        return "exclude";
    }
    Q_UNREACHABLE();
}

PerAppProxyMode perAppProxyModeByName(const QString& name) {
    for (const auto mode : {PerAppProxyMode::off, PerAppProxyMode::include, PerAppProxyMode::exclude}) {
        if (perAppProxyModeName(mode) == name)
            return mode;
    }
    throw Error("no per-application mode is named [" + name + "]");
}

} // namespace zz
