#include "core/services/app_process.h"

#include "core/logger/logger.h"
#include "platform/process.h"

namespace zz {

const Provider<AppProcess> appProcessProvider("appProcess", [](Ref) {
    return AppProcess{
        .executablePath = platform::executablePath,
        .startDetached = platform::startDetached,
        .scheduleRelaunch = platform::scheduleRelaunch,
        .exit = platform::exitProcess,
    };
});

void restartApp(const Scope& scope) {
    const AppProcess process = scope.read(appProcessProvider);
    try {
        process.scheduleRelaunch(process.executablePath());
    } catch (...) {
        Logger::app().warning("restartApp: relaunch failed: " + errorText(std::current_exception()));
    }
    process.exit(0);
}

} // namespace zz
