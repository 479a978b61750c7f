/// Ending and restarting the app, and starting other programs.
#pragma once

#include "core/state/provider.h"

#include <QStringList>

namespace zz {

/// The system's side of it (see platform/process.h). Tests override the provider, and there `exit` returns.
struct AppProcess {
    std::function<QString()> executablePath;
    std::function<void(const QString& program, const QStringList& arguments)> startDetached;
    std::function<void(const QString& executable)> scheduleRelaunch;
    std::function<void(int code)> exit;
};

extern const Provider<AppProcess> appProcessProvider;

/// Has the app start again in about two seconds, and ends this process; also when the former fails.
void restartApp(const Scope& scope);

} // namespace zz
