/// The server catalogue: fetched from the backend, then kept current by its realtime channel or, failing that, a poll.
#pragma once

#include "core/state/notifier.h"
#include "features/server/model/server_entity.h"

#include <QList>

namespace zz {

class ServerListNotifier : public AsyncNotifier<QList<ServerEntity>> {
public:
    Task<QList<ServerEntity>> build(Ref ref) override;
};

/// The servers that the signed-in account may use, numeric ids first and ascending; the automatic choice is not among
/// them. To fetch again, invalidate it and await its `future`, which fails when no scope could be fetched. Loading and
/// failed states carry the last list. In offline mode the fetch fails at once.
extern const NotifierProvider<ServerListNotifier> serverListProvider;

/// Whether the last fetch covered every scope. One that the account may not read counts as covered.
extern const StateProvider<bool> serverListCompleteProvider;

/// While true, realtime changes are held back, so that the list does not move under a running tunnel. The connection
/// sets it.
extern const StateProvider<bool> serverUpdatesDeferredProvider;

} // namespace zz
