/// The build settings: every host, address, id and link of the service. config/settings.schema.json describes them.
#pragma once

#include "core/settings/build_settings.h"
#include "core/state/provider.h"

namespace zz {

/// Has no value of its own: whoever makes a container overrides it with one of the two below.
extern const Provider<BuildSettings> settingsProvider;

/// The values of config/settings.json. Only the released program links this (zz_compiled_settings).
BuildSettings compiledSettings();

/// The same with every host on loopback. Only tests and the sandbox link this (zz_loopback_settings).
BuildSettings loopbackSettings();

} // namespace zz
