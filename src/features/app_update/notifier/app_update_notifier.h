/// Compares the running build with the newest release. Nothing checks periodically.
#pragma once

#include "core/logger/logger.h"
#include "core/model/app_info_entity.h"
#include "core/state/notifier.h"
#include "features/app_update/model/app_update_state.h"

namespace zz {

class AppUpdateNotifier : public Notifier<AppUpdateState>, AppLogger {
public:
    AppUpdateState build(Ref) override { return {}; }

    /// Gives the state in which it ended, and never fails. Of overlapping checks the last to end wins.
    Task<AppUpdateState> check();
    /// Starts a check, unless the user has turned that off or the app runs offline.
    void checkAtStart();

private:
    Task<AppUpdateState> findOutcome();
    AppUpdateState compare(RemoteVersionEntity release, const AppInfoEntity& running) const;
};

extern const NotifierProvider<AppUpdateNotifier> appUpdateNotifierProvider;

} // namespace zz
