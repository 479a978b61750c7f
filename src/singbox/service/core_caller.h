/// The way into the core: one queue for the whole process, so that no two calls ever overlap.
#pragma once

#include "async/task.h"
#include "core/logger/logger.h"
#include "singbox/service/singbox_native_library.h"

namespace zz {

Logger coreLogger();

/// A call that was queued is made even when the caller is gone by its turn.
class CoreCaller {
public:
    /// Gives the core's result. It captures values only.
    using Call = std::function<QString(const SingboxNativeLibrary&)>;

    explicit CoreCaller(std::function<QString()> locateLibrary) : locateLibrary_(std::move(locateLibrary)) {}

    /// For the calls that may take long.
    Task<QString> onWorker(Call call) const;
    /// For starting and stopping clients, which the core does at once.
    Task<QString> onUiThread(Call call) const;

private:
    std::function<QString()> locateLibrary_;
};

} // namespace zz
