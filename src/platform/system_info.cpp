#include "platform/system_info.h"

#include <QSysInfo>

namespace zz::platform {

QString operatingSystemVersion() {
    return QSysInfo::prettyProductName() + " (" + QSysInfo::kernelVersion() + ')';
}

} // namespace zz::platform
