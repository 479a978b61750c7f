// Starts as the app does, for the tests that need a process of their own. As the first instance it restarts when its
// link is "restart", and otherwise writes what it was given into "started.txt" beside itself.

#include "core/services/app_instance.h"
#include "core/services/app_process.h"
#include "core/state/container.h"
#include "platform/command_line.h"
#include "platform/files.h"

#include <QCoreApplication>

int main(int argc, char** argv) {
    constexpr int notFirst = 7;
    zz::platform::CommandLine commandLine(argc, argv);
    const QCoreApplication application(commandLine.toolkitArgc(), commandLine.toolkitArgv());
    {
        const zz::AppInstance instance(commandLine.link());
        if (!instance.isFirst())
            return notFirst;
        if (commandLine.link() == u"restart")
            zz::restartApp(zz::Container());
    }
    const QString report = QString("[%1] %2").arg(commandLine.link(), QCoreApplication::arguments().mid(1).join(u' '));
    zz::platform::writeFileAtomically(QCoreApplication::applicationDirPath() + "/started.txt", report.toUtf8());
    return 0;
}
