#include "platform/process.h"

#include "base/error.h"

#include <QProcess>

namespace zz::platform {

void startDetached(const QString& program, const QStringList& arguments) {
    if (!QProcess::startDetached(program, arguments))
        throw Error("cannot start " + program);
}

} // namespace zz::platform
