/// This process, and starting others.
#pragma once

#include <QString>
#include <QStringList>

namespace zz::platform {

/// The full path of the running executable, with the system's own separators. Throws when the system gives none.
[[nodiscard]] QString executablePath();

/// The folder of the system's own tools, such as cmd.exe, with the system's own separators. Throws where there is none,
/// as on Linux.
[[nodiscard]] QString systemFolder();

/// Starts `program`, a full path, as a process that outlives this one. Throws when it cannot be started.
void startDetached(const QString& program, const QStringList& arguments);

/// Arranges for `executable` to start without arguments in about two seconds, by when the caller must have ended.
/// On Windows this leaves a batch file in a new temporary folder. Throws when it cannot be arranged.
void scheduleRelaunch(const QString& executable);

/// Lets another process bring its window to the front in this one's stead. Does nothing on Linux.
void yieldForeground();

/// Ends the process at once. No destructor runs, on Windows not even those of the libraries, so a thread that is still
/// at work, or waiting, cannot hold it up or crash it.
[[noreturn]] void exitProcess(int code);

} // namespace zz::platform
