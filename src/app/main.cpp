/// The entry of the released program.
#include "app/bootstrap.h"
#include "core/services/app_instance.h"
#include "core/settings/process_settings.h"
#include "core/settings/settings.h"
#include "platform/command_line.h"

#include <QApplication>

int main(int argc, char** argv) {
    zz::platform::CommandLine commandLine(argc, argv);
    zz::setProcessSettings(zz::compiledSettings());
    const QApplication application(commandLine.toolkitArgc(), commandLine.toolkitArgv());
    const zz::AppInstance instance(commandLine.link());
    if (!instance.isFirst())
        return 0;
    return zz::runApp({.links = instance.linkSource(), .startWarnings = instance.startWarnings()});
}
