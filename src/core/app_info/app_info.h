/// The providers of what this build is and what it runs on.
#pragma once

#include "core/model/app_info_entity.h"
#include "core/state/notifier.h"

namespace zz {

/// Has no value of its own: whoever makes the container overrides it.
extern const Provider<Environment> environmentProvider;

/// Such as "1.2.3", for code that cannot wait for `appInfoProvider`.
QString appVersion();
/// This build's number, such as "131", the same way.
QString appBuildNumber();

class AppInfo : public AsyncNotifier<AppInfoEntity> {
public:
    Task<AppInfoEntity> build(Ref ref) override;
};

extern const NotifierProvider<AppInfo> appInfoProvider;

/// Always false on the desktop.
extern const AsyncProvider<bool> isTvDeviceProvider;

} // namespace zz
