#include "platform/command_line.h"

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

} // namespace zz::platform
