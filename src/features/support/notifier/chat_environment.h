/// The chat library's view of this app: its server, its one store, and its log.
#pragma once

#include "core/state/provider.h"
#include "helpdesk_sdk/chatwoot_client.h"

namespace zz {

extern const Provider<helpdesk::ChatEnvironment> chatEnvironmentProvider;

} // namespace zz
