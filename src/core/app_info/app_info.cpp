#include "core/app_info/app_info.h"

#include "core/settings/settings.h"
#include "platform/system_info.h"

namespace zz {

const Provider<Environment> environmentProvider("environment", [](Ref) -> Environment {
    throw Error("override environmentProvider");
});

const NotifierProvider<AppInfo> appInfoProvider("appInfo");

const AsyncProvider<bool> isTvDeviceProvider("isTvDevice", [](Ref) { return completed(false); });

QString appVersion() {
    return ZZ_VERSION;
}

QString appBuildNumber() {
    return ZZ_BUILD_NUMBER;
}

Task<AppInfoEntity> AppInfo::build(Ref ref) {
    co_return AppInfoEntity{
        .name = "ZizuvideZEZ",
        .version = appVersion(),
        .buildNumber = appBuildNumber(),
        .release = readRelease(ref.watch(settingsProvider).app.release),
        // The product is the Windows program, and every server must see the one that the tests see.
        .operatingSystem = "windows",
        .operatingSystemVersion = platform::operatingSystemVersion(),
        .environment = ref.watch(environmentProvider),
    };
}

} // namespace zz
