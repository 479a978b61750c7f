/// The loopback exemption that Microsoft Store apps need to reach the local proxy.
#pragma once

#include "async/task.h"
#include "core/state/provider.h"

#include <QStringList>

namespace zz {

/// The package families to exempt, in this order.
extern const QStringList microsoftStorePackageFamilies;

/// The folder that holds CheckNetIsolation.exe and, below it, powershell.exe: `platform::systemFolder`, which throws
/// on Linux. Tests give a folder of stand-ins.
extern const Provider<std::function<QString()>> systemToolsFolderProvider;

/// The command that powershell runs to exempt both families as administrator, and passes cmd.exe's exit code on.
QString microsoftStoreLoopbackCommand();

/// Whether both families are exempted. A tool that is missing or cannot run counts as no.
Task<bool> isMicrosoftStoreLoopbackFixApplied(Scope scope);

/// Asks for administrator rights and exempts both families. True only when that ended well and a new check finds both.
/// Fails when powershell cannot be started.
Task<bool> applyMicrosoftStoreLoopbackFix(Scope scope);

} // namespace zz
