#include "platform/process.h"

#include "base/error.h"

#include <QFile>

#include <cstdio>
#include <cstdlib>

namespace zz::platform {

QString executablePath() {
    const QString path = QFile::symLinkTarget("/proc/self/exe");
    if (path.isEmpty())
        throw Error("cannot find the running executable");
    return path;
}

QString systemFolder() {
    throw Error("Linux has no folder of the Windows system tools");
}

void scheduleRelaunch(const QString& executable) {
    startDetached("/bin/sh", {"-c", R"(sleep 2; exec "$0")", executable});
}

void yieldForeground() {}

void exitProcess(int code) {
    std::fflush(nullptr);
    std::_Exit(code);
}

} // namespace zz::platform
