/// The batch file with which the app restarts on Windows.
#pragma once

#include <QByteArray>
#include <QString>

namespace zz::platform {

/// A batch file that waits about two seconds and starts `executable`.
[[nodiscard]] QByteArray relaunchBatch(const QString& executable);

/// How the interpreter is started on a batch file.
struct BatchStart {
    QString program;
    QString commandLine;
    /// The system folder, not the app's: the interpreter looks for a bare command such as ping in its working folder
    /// before the path.
    QString workingFolder;
};

/// The start of the interpreter of `systemFolder` on `batchFile`, both with the system's own separators.
[[nodiscard]] BatchStart batchStart(const QString& systemFolder, const QString& batchFile);

} // namespace zz::platform
