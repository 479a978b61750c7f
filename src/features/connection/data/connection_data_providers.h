/// Where the connection's state holders get their data layer.
#pragma once

#include "features/connection/data/connection_repository.h"

namespace zz {

extern const Provider<std::shared_ptr<ConnectionPlatformSource>> connectionPlatformSourceProvider;

/// Reading it before the app's folders are ready throws.
extern const Provider<std::shared_ptr<ConnectionRepository>> connectionRepositoryProvider;

} // namespace zz
