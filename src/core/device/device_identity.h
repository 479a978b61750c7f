/// A stable id of this machine that does not give the machine's own id away.
#pragma once

#include "async/task.h"

#include <functional>

namespace zz {

class DeviceIdentity {
public:
    /// Both are called off the UI thread, and may throw.
    struct Sources {
        std::function<std::optional<QString>()> machineId;
        /// Where a random id is kept when the machine has none.
        std::function<QString()> authFolder;
    };

    /// 64 lower-case hex digits, or none when no id can be formed. Never fails.
    static Task<std::optional<QString>> id();

    /// The registry's machine id and the auth folder.
    static Sources systemSources();

    explicit DeviceIdentity(Sources sources) : sources_(std::move(sources)) {}

    /// What `id` gives, from these sources. Overlapping calls share one computation; only a success is kept.
    Task<std::optional<QString>> get();

private:
    Sources sources_;
    std::optional<Task<std::optional<QString>>> latest_;
};

} // namespace zz
