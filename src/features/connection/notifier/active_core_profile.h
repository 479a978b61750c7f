/// What the core was started with. That can differ from the selection: a pick while connecting is not applied.
#pragma once

#include "core/state/provider.h"
#include "features/server/model/server_entity.h"

namespace zz {

/// The key of `ServerConfigGenerator::profileKey`. Set by `ConnectionNotifier` alone. It outlasts a crash of the core
/// or of the program, so it means something only while the status is connected.
extern const StateProvider<std::optional<QString>> activeCoreProfileProvider;

/// The server which that key names: the automatic choice or an entry of the catalogue. One that has left the
/// catalogue may have only its id.
extern const Provider<std::optional<ServerEntity>> activeServerProvider;

} // namespace zz
