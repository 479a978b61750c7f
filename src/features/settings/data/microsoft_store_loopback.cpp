#include "features/settings/data/microsoft_store_loopback.h"

#include "core/logger/logger.h"
#include "core/services/child_process.h"
#include "core/state/scope.h"
#include "platform/process.h"

#include <QDir>

namespace zz {
namespace {

const Logger logger("MicrosoftStoreLoopbackFix");

/// Fails when the program cannot be run.
Task<ProcessResult> listExemptions(std::function<QString()> systemFolder) {
    co_return co_await runProcess(QDir::toNativeSeparators(systemFolder() + "/CheckNetIsolation.exe"),
                                  {"LoopbackExempt", "-s"});
}

/// By full path: a program of that name in the working folder or on the path must not run in its stead. Fails when
/// it cannot be run.
Task<ProcessResult> runPowershell(std::function<QString()> systemFolder) {
    co_return co_await runProcess(QDir::toNativeSeparators(systemFolder() + "/WindowsPowerShell/v1.0/powershell.exe"),
                                  {"-NoProfile", "-NonInteractive", "-Command", microsoftStoreLoopbackCommand()});
}

} // namespace

const QStringList microsoftStorePackageFamilies{"Microsoft.WindowsStore_8wekyb3d8bbwe",
                                                "Microsoft.StorePurchaseApp_8wekyb3d8bbwe"};

const Provider<std::function<QString()>> systemToolsFolderProvider("systemToolsFolder", [](Ref) {
    return std::function<QString()>(platform::systemFolder);
});

QString microsoftStoreLoopbackCommand() {
    QStringList exemptions;
    for (const QString& family : microsoftStorePackageFamilies)
        exemptions << "CheckNetIsolation.exe LoopbackExempt -a -n=" + family;
    return "$p = Start-Process -Verb RunAs -WindowStyle Hidden -Wait -PassThru cmd.exe -ArgumentList '/c','" +
           exemptions.join(" & ") + "'; exit $p.ExitCode";
}

Task<bool> isMicrosoftStoreLoopbackFixApplied(Scope scope) {
    // Only a program that cannot be run, as where the system has no such folder, counts as no exemption; any other
    // error, such as a container that has gone, is the caller's.
    const Result<ProcessResult> listed = co_await attempt(listExemptions(scope.read(systemToolsFolderProvider)));
    if (!listed) {
        logger.debug("cannot list the loopback exemptions", listed.error());
        co_return false;
    }
    const QString output = QString::fromLocal8Bit(listed->output).toLower();
    // The exit code says nothing that the list does not.
    for (const QString& family : microsoftStorePackageFamilies) {
        if (!output.contains(family.toLower()))
            co_return false;
    }
    co_return true;
}

Task<bool> applyMicrosoftStoreLoopbackFix(Scope scope) {
    // A powershell that cannot be started is no declined prompt: its error goes on to the caller, and no check runs.
    const ProcessResult applied = co_await runPowershell(scope.read(systemToolsFolderProvider));
    if (applied.exitCode != 0) {
        logger.warning(QString("adding the loopback exemptions ended with code %1").arg(applied.exitCode));
        co_return false;
    }
    // A declined prompt or a cmd.exe that could not exempt may still end powershell with 0.
    co_return co_await isMicrosoftStoreLoopbackFixApplied(scope);
}

} // namespace zz
