#include "features/auto_start/auto_start_notifier.h"

#include "core/services/app_process.h"
#include "platform/launch_at_login.h"

namespace zz {
namespace {

constexpr auto entryName = "ZizuvideZEZ";

} // namespace

const NotifierProvider<AutoStartNotifier> autoStartNotifierProvider("autoStart");

Task<bool> AutoStartNotifier::build(Ref ref) {
    co_return platform::launchesAtLogin(entryName, ref.read(appProcessProvider).executablePath());
}

Task<> AutoStartNotifier::enable() {
    logger().debug("enabling auto start");
    platform::enableLaunchAtLogin(entryName, ref().read(appProcessProvider).executablePath());
    supersedeBuild();
    setValue(true);
    co_return;
}

Task<> AutoStartNotifier::disable() {
    logger().debug("disabling auto start");
    platform::disableLaunchAtLogin(entryName);
    supersedeBuild();
    setValue(false);
    co_return;
}

} // namespace zz
