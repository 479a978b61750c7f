/// A stable id of this machine that does not give the machine's own id away.
#pragma once

#include "async/task.h"

#include <functional>

namespace zz {

class DeviceIdentity {
public:
    /// Writes `content` to the file at `path`, called on the UI thread. May fail.
    using Writer = std::function<Task<>(QString path, QByteArray content)>;

    /// The first two are called off the UI thread, and may throw.
    struct Sources {
        std::function<std::optional<QString>()> machineId;
        /// Where a random id is kept when the machine has none.
        std::function<QString()> authFolder;
        /// Keeps a new random id. None writes it at once.
        Writer write = {};
    };

    /// How the system's sources keep a new random id; none writes it at once. The auth storage's install, which owns
    /// the folder, sets its own as it begins, so that the id is written no more once the wipe has closed it, also
    /// where the install fails or is still under way.
    static inline Writer installedWriter;

    /// 64 lower-case hex digits, or none when no id can be formed. Never fails.
    static Task<std::optional<QString>> id();

    /// The registry's machine id, the auth folder and `installedWriter`.
    static Sources systemSources();

    explicit DeviceIdentity(Sources sources) : sources_(std::move(sources)) {}

    /// What `id` gives, from these sources. Overlapping calls share one computation; only a success is kept.
    Task<std::optional<QString>> get();

private:
    Sources sources_;
    std::optional<Task<std::optional<QString>>> latest_;
};

} // namespace zz
