/// A connect to a WireGuard node at which this device is not yet enrolled, held in one of its phases while the app is
/// to end.
#pragma once

#include "async/background.h"
#include "async/jobs.h"
#include "core/directories/app_directories.h"
#include "features/connection/notifier/active_core_profile.h"
#include "features/connection/notifier/connection_notifier.h"
#include "features/server/notifier/selected_server_notifier.h"
#include "features/server/notifier/server_list_notifier.h"
#include "net/connection.h"
#include "support/backend/backend_container.h"
#include "support/core/fake_system.h"
#include "support/core/log_recorder.h"
#include "support/singbox/sandbox_core.h"
#include "support/waiting.h"

namespace zz::test {

/// No request, background work or posted job is left.
inline bool quiet() {
    return net::callsUnderWay() == 0 && !hasBackgroundWork() && !runPostedJobs();
}

/// Where the connect is when the app is to end. `storingTheProfile`: it has named the profile it is to start, and the
/// file does not have it yet (held by nothing: the test ends the app as the name is set); `configuring`: inside the
/// repository, before it writes the core's configuration; `afterACrash`: in the stop of a core that crashed, which
/// comes ahead of the new start.
enum class Phase { enrolling, storingTheProfile, configuring, starting, afterACrash, connected };

class ConnectUnderWay : protected BackendWorld {
protected:
    ConnectUnderWay() {
        run.overrideWithValue(serverListProvider, AsyncValue<QList<ServerEntity>>::data({node}));
        run.set(serverListCompleteProvider, true);
        await(run.notifier(selectedServerNotifierProvider).select(node));
    }

    Task<> press() { return run.notifier(connectionNotifierProvider).toggleConnection(); }

    /// Until the connect waits in its phase. Once connected, the core's stop is held.
    void holdTheConnect(Phase phase) {
        switch (phase) {
        case Phase::enrolling:
            enrolment.setFault("POST", "/v1/functions/wg_enroll/executions", sandbox::Fault::stall);
            pressed.emplace(press());
            waitUntil([&] { return !enrolment.held().isEmpty(); });
            break;
        case Phase::storingTheProfile: {
            // Seen as it is named: whatever the test does then (a reset, say) may take the name away again before
            // the loop looks.
            bool named = false;
            const Subscription naming = run.listen(activeCoreProfileProvider, [&](const std::optional<QString>& key) {
                named = named || key.has_value();
            });
            pressed.emplace(press());
            waitUntil([&] { return named; });
            break;
        }
        case Phase::configuring:
            core->script("changeConfigOptions", {.hold = true});
            pressed.emplace(press());
            core.waitUntilHolding();
            break;
        case Phase::starting:
            core->script("start", {.hold = true});
            pressed.emplace(press());
            core.waitUntilHolding();
            break;
        case Phase::afterACrash:
            connectNow();
            core->crash("StartService", "gone");
            waitUntil([&] {
                const ConnectionStatus* status = run.read(connectionNotifierProvider).valueOrNull();
                return status && status->isDisconnected();
            });
            core->script("stop", {.hold = true});
            pressed.emplace(press());
            core.waitUntilHolding();
            break;
        case Phase::connected:
            connectNow();
            core->script("stop", {.hold = true});
            break;
        }
    }

    void connectNow() {
        await(press());
        waitUntil([&] { return run.read(serviceRunningProvider).valueOr(false); });
    }

    void releaseAll() {
        enrolment.setFault("POST", "/v1/functions/wg_enroll/executions", sandbox::Fault::none);
        enrolment.release();
        core->release();
    }

    const ServerEntity node{"103", "Finland", "", "wg://wg.example:1?publickey=p&enroll=node", true};
    BackendRun run{service};
    FakeSystem system{run};
    SandboxCore core{run};
    LogRecorder log;
    sandbox::HttpServer& enrolment = run.server();
    const Directories folders = await(run.future(appDirectoriesProvider));
    std::optional<Task<>> pressed;
};

} // namespace zz::test
