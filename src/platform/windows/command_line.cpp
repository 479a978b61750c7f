#include "platform/command_line.h"

#include <QByteArray>

#include <windows.h>

#include <shellapi.h>

namespace zz::platform {

// The narrow arguments have lost every character that the system's code page lacks.
QString CommandLine::firstArgument(int /*argc*/, char** /*argv*/) {
    int count = 0;
    wchar_t** arguments = CommandLineToArgvW(GetCommandLineW(), &count);
    const QString first = arguments && count > 1 ? QString::fromWCharArray(arguments[1]) : QString();
    LocalFree(arguments);
    return first;
}

std::span<char* const> CommandLine::toolkitOptions() {
    static const bool underWine = runsUnderWine();
    return windowsOptions(underWine);
}

// Wine's ntdll exports its version; Windows' does not.
bool CommandLine::runsUnderWine() {
    const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    return ntdll && GetProcAddress(ntdll, "wine_get_version");
}

// When a thread of MinGW's runtime ends, it frees the emulated storage of its thread-local objects before it destroys
// them, and each destructor reads freed memory. Qt keeps such an object, the stack of compiled expressions, on every
// thread that matches a regular expression, so a worker that ended crashed as it freed that stack through a dangling
// pointer. Interpreted expressions need no stack of their own.
void CommandLine::prepareEnvironment() {
    qputenv("QT_ENABLE_REGEXP_JIT", "0");
}

} // namespace zz::platform
