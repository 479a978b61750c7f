/// Where the program gets the core service.
#pragma once

#include "core/state/provider.h"
#include "singbox/service/singbox_service.h"

namespace zz {

/// Gives the absolute path of the core library.
using CoreLocator = std::function<QString()>;

/// The library beside the executable. Nothing in the environment can change that, as the process may be elevated;
/// tests and the sandbox override this provider.
extern const Provider<CoreLocator> coreLocatorProvider;

extern const Provider<std::shared_ptr<SingboxService>> singboxServiceProvider;

} // namespace zz
