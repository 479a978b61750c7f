/// The app's tray icon, with the pages that the route table has.
#pragma once

#include "core/state/provider.h"
#include "features/system_tray/view/system_tray.h"

namespace zz {

/// The icon appears with the first read.
extern const Provider<std::shared_ptr<SystemTray>> systemTrayProvider;

} // namespace zz
