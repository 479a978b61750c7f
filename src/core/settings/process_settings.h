/// The build settings for code that works before and beside the state container: the log sanitizer, the device id,
/// data protection. Everything else reads `settingsProvider`.
#pragma once

#include "core/settings/build_settings.h"

#include <memory>

namespace zz {

/// The first thing that every `main` does.
void setProcessSettings(BuildSettings settings);

/// May be called from any thread. Ends the process when none were set: going on would log the service's hosts unmasked.
std::shared_ptr<const BuildSettings> processSettings();

} // namespace zz
