/// From `main` to the first frame. The released program, the sandbox and the tests all start the app through here.
#pragma once

#include "async/clock.h"
#include "async/task.h"
#include "core/services/deep_link_service.h"

namespace zz {

class App;
class Container;

struct LaunchOptions {
    /// Every later link, also an empty one, stands for a second start and brings the window to the front.
    std::optional<LinkSource> links = {};
    Clock* clock = &systemClock();
    /// Runs before any provider is read: the place to override some.
    std::function<void(Container&)> prepare = {};
    /// What went wrong before logging began, logged as warnings once the log file is open.
    QStringList startWarnings = {};
};

/// Does what must precede the first screen and shows the boot gate. Needs `setProcessSettings`. Nothing that the disk
/// or the system refuses fails it: the gate is where the user hears of that.
Task<std::shared_ptr<App>> lazyBootstrap(LaunchOptions options);

/// Starts the app and runs the event loop.
int runApp(LaunchOptions options);

} // namespace zz
