#include "platform/process.h"

#include "base/error.h"
#include "platform/files.h"
#include "platform/known_folders.h"
#include "platform/relaunch_batch.h"

#include <QDir>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <string>

#include <windows.h>

namespace zz::platform {
namespace {

constexpr DWORD longestPath = 32768;

[[noreturn]] void throwLastError(const char* call) {
    const DWORD code = GetLastError();
    throw Error(QString("%1 failed: %2").arg(call, qt_error_string(static_cast<int>(code))));
}

QString writeBatchFile(const QByteArray& content) {
    QTemporaryDir folder(temporaryFolder() + "/qzpn_reset_XXXXXX");
    if (!folder.isValid())
        throw Error("cannot create a temporary folder: " + folder.errorString());
    folder.setAutoRemove(false);
    const QString path = folder.filePath("relaunch.bat");
    try {
        OutputFile(path, OutputFile::Mode::createNew).write(content);
    } catch (const FileSystemException& error) {
        throw Error("cannot write " + path + ": " + error.message());
    }
    return QDir::toNativeSeparators(path);
}

void runBatchFile(const QString& path) {
    const BatchStart start = batchStart(systemFolder(), path);
    std::wstring commandLine = start.commandLine.toStdWString();
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    // A hidden console rather than none: chcp needs one, and ping would otherwise open a window of its own.
    if (!CreateProcessW(start.program.toStdWString().c_str(), commandLine.data(), nullptr, nullptr, FALSE,
                        CREATE_NO_WINDOW, nullptr, start.workingFolder.toStdWString().c_str(), &startup, &process)) {
        throwLastError("CreateProcessW");
    }
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
}

} // namespace

QString systemFolder() {
    std::wstring path(longestPath, L'\0');
    const UINT length = GetSystemDirectoryW(path.data(), longestPath);
    if (length == 0 || length >= longestPath)
        throwLastError("GetSystemDirectoryW");
    return QString::fromWCharArray(path.data(), length);
}

QString executablePath() {
    std::wstring path(longestPath, L'\0');
    const DWORD length = GetModuleFileNameW(nullptr, path.data(), longestPath);
    if (length == 0 || length >= longestPath)
        throwLastError("GetModuleFileNameW");
    return QString::fromWCharArray(path.data(), length);
}

void scheduleRelaunch(const QString& executable) {
    runBatchFile(writeBatchFile(relaunchBatch(QDir::toNativeSeparators(executable))));
}

void yieldForeground() {
    AllowSetForegroundWindow(ASFW_ANY);
}

void exitProcess(int code) {
    std::fflush(nullptr);
    // The ordinary end of a process stops its threads where they are and then has every library tear down its own
    // objects around them: Qt's resolver then destroys the pool whose threads still wait for the next look-up, and
    // logs an error for each. Nothing of that is needed, as the system takes back whatever the process held.
    TerminateProcess(GetCurrentProcess(), static_cast<UINT>(code));
    std::_Exit(code);
}

} // namespace zz::platform
