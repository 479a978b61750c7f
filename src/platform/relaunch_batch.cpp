#include "platform/relaunch_batch.h"

#include <algorithm>

namespace zz::platform {

QByteArray relaunchBatch(const QString& executable) {
    const bool isAscii = std::ranges::all_of(executable, [](QChar c) { return c.unicode() < 0x80; });
    QByteArray batch = "@echo off\r\n";
    if (!isAscii) {
        // The interpreter reads each line in the console's code page, and would choke on a byte order mark.
        batch += "chcp 65001 >nul\r\n";
    }
    batch += "ping 127.0.0.1 -n 3 >nul\r\n";
    batch += "start \"\" \"" + executable.toUtf8().replace("%", "%%") + "\"\r\n";
    return batch;
}

BatchStart batchStart(const QString& systemFolder, const QString& batchFile) {
    const QString interpreter = systemFolder + "\\cmd.exe";
    // With /s the interpreter strips exactly the outer quotes; the inner pair keeps & ( ) in the path literal.
    return {.program = interpreter,
            .commandLine = QString(R"("%1" /d /v:off /s /c ""%2"")").arg(interpreter, batchFile),
            .workingFolder = systemFolder};
}

} // namespace zz::platform
