/// "quit.log": the steps of quitting, each on the disk before the call returns, so that a run that dies or hangs leaves
/// its last step behind for the next start to report. Independent of the loggers. Nothing here throws.
#pragma once

#include <QString>

#include <optional>

namespace zz {

class ShutdownTrace {
public:
    /// In the support folder.
    static constexpr auto fileName = "quit.log";

    /// Judges the previous run, empties a file that has grown too long, and writes the start lines.
    static void init(const QString& supportFolder);

    /// Marks the beginning of quitting; later lines carry the time since.
    static void start();

    /// Does nothing before `init`, or after it failed.
    static void write(const QString& event);

    static bool previousRunCrashed();

    /// The previous run's last line that is not blank, whole.
    static std::optional<QString> previousLastLine();
};

} // namespace zz
