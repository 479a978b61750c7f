#include "core/services/child_process.h"

#include <QDir>
#include <QProcess>

namespace zz {

Task<ProcessResult> runProcess(const QString& program, const QStringList& arguments, const QString& workingFolder) {
    if (!QDir::isAbsolutePath(program))
        return failed<ProcessResult>(Error("not a full path: '" + program + "'"));

    const Completer<ProcessResult> ended;
    // Nobody owns it while it runs, because its destructor would kill the child.
    QProcess* const process = std::make_unique<QProcess>().release();
    QObject::connect(process, &QProcess::finished, process, [process, ended](int code, QProcess::ExitStatus status) {
        ended.complete(ProcessResult{status == QProcess::NormalExit ? code : -1, process->readAllStandardOutput(),
                                     process->readAllStandardError()});
        process->deleteLater();
    });
    QObject::connect(process, &QProcess::errorOccurred, process, [process, ended](QProcess::ProcessError error) {
        if (error != QProcess::FailedToStart)
            return;
        ended.fail(Error("cannot start '" + process->program() + "': " + process->errorString()));
        process->deleteLater();
    });
    process->setWorkingDirectory(workingFolder);
    process->start(program, arguments);
    process->closeWriteChannel();
    return ended.task();
}

} // namespace zz
