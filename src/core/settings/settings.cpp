#include "core/settings/settings.h"

namespace zz {

const Provider<BuildSettings> settingsProvider("settings", [](Ref) -> BuildSettings {
    throw Error("the container was given no build settings");
});

} // namespace zz
