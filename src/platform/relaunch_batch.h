/// The batch file with which the app restarts on Windows.
#pragma once

#include <QByteArray>
#include <QString>

namespace zz::platform {

/// A batch file that waits about two seconds and starts `executable`.
[[nodiscard]] QByteArray relaunchBatch(const QString& executable);

} // namespace zz::platform
