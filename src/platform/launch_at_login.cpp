#include "platform/launch_at_login.h"

#include "platform/registry.h"

namespace zz::platform {
namespace {

RegistryKey runKey() {
    return {RegistryRoot::currentUser, R"(Software\Microsoft\Windows\CurrentVersion\Run)"};
}

/// Without the quotes, Windows would try each part of the path up to a blank as a program.
QString commandFor(const QString& executable) {
    return u'"' + executable + u'"';
}

} // namespace

bool launchesAtLogin(const QString& name, const QString& executable) {
    const auto command = readRegistryText(runKey(), name);
    return command && command->compare(commandFor(executable), Qt::CaseInsensitive) == 0;
}

void enableLaunchAtLogin(const QString& name, const QString& executable) {
    writeRegistryText(runKey(), name, commandFor(executable));
}

void disableLaunchAtLogin(const QString& name) {
    deleteRegistryValue(runKey(), name);
}

} // namespace zz::platform
