#include "core/settings/process_settings.h"

#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace zz {
namespace {

// Never destroyed: lines are still logged while the process's statics go.
[[clang::no_destroy]] std::mutex mutex;
[[clang::no_destroy]] std::shared_ptr<const BuildSettings> current;

} // namespace

void setProcessSettings(BuildSettings settings) {
    const std::scoped_lock lock(mutex);
    current = std::make_shared<const BuildSettings>(std::move(settings));
}

std::shared_ptr<const BuildSettings> processSettings() {
    const std::scoped_lock lock(mutex);
    if (!current) {
        std::fputs("main must call setProcessSettings first\n", stderr);
        std::abort();
    }
    return current;
}

} // namespace zz
