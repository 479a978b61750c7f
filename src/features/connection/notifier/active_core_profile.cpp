#include "features/connection/notifier/active_core_profile.h"

#include "features/config/server_config_generator.h"
#include "features/server/notifier/selected_server_notifier.h"
#include "features/server/notifier/server_list_notifier.h"

#include <algorithm>

namespace zz {
namespace {

std::optional<ServerEntity> findActiveServer(const Ref& ref) {
    const auto key = ref.watch(activeCoreProfileProvider);
    if (!key)
        return std::nullopt;
    if (ServerConfigGenerator::isAutoProfile(*key))
        return ServerEntity::automatic();

    const QString id = key->section(':', 1, -2);
    const auto servers = ref.watch(serverListProvider).valueOr({});
    if (const auto listed = std::ranges::find(servers, id, &ServerEntity::id); listed != servers.end())
        return *listed;
    const ServerEntity selected = ref.watch(selectedServerNotifierProvider);
    return selected.id == id ? selected : ServerEntity{.id = id};
}

} // namespace

const StateProvider<std::optional<QString>> activeCoreProfileProvider("activeCoreProfile", std::nullopt);

const Provider<std::optional<ServerEntity>> activeServerProvider("activeServer", findActiveServer);

} // namespace zz
