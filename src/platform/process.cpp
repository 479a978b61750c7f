#include "platform/process.h"

#include "base/error.h"

#include <QProcess>

#include <cstdio>
#include <cstdlib>

namespace zz::platform {

void startDetached(const QString& program, const QStringList& arguments) {
    if (!QProcess::startDetached(program, arguments))
        throw Error("cannot start " + program);
}

void exitProcess(int code) {
    std::fflush(nullptr);
    std::_Exit(code);
}

} // namespace zz::platform
