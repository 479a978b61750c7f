/// Where the encrypted auth storage and the device's fallback id live.
#pragma once

#include <QString>

namespace zz {

/// "Lumerand/auth" under APPDATA, or without that variable "auth" beside the application-support folder. Not created.
QString authFolder();

} // namespace zz
