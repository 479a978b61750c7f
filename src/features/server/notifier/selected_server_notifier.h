/// The server that the user picked, kept across runs.
#pragma once

#include "core/logger/logger.h"
#include "core/state/notifier.h"
#include "features/server/model/server_entity.h"

namespace zz {

/// Starts as the automatic choice and becomes the stored one as soon as that is read. The catalogue's copy of the
/// server may be newer, so compare by id.
class SelectedServerNotifier : public Notifier<ServerEntity>, AppLogger {
public:
    ServerEntity build(Ref ref) override;

    /// Takes effect at once. The task ends when the choice is stored; a failure to store it is only logged.
    Task<> select(ServerEntity server);

    /// Ends once the stored choice has been read, or found unreadable.
    Task<> restored() const { return restored_; }

private:
    Task<> restore();
    Task<std::optional<QString>> importLegacyChoice(std::optional<QString> stored);

    Task<> restored_ = completed();
    bool pickedByUser_ = false;
};

extern const NotifierProvider<SelectedServerNotifier> selectedServerNotifierProvider;

} // namespace zz
