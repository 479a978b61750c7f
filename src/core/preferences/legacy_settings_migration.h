/// Copies, once, the settings of an older installation that kept its data under another folder of APPDATA.
#pragma once

#include "base/json.h"
#include "core/preferences/preferences_store.h"

namespace zz {

class LegacySettingsMigration {
public:
    /// True once the import is settled.
    static constexpr auto importedKey = "legacy_settings_imported_v1";

    /// Never fails: an error is logged, and the import is tried again at the next start.
    static Task<> run();

    /// Writes the file's settings that the store does not hold yet, and gives their number.
    static Task<int> applyLegacy(std::shared_ptr<PreferencesStore> preferences, Json object);

    /// The newest preferences file of another installation. Throws when APPDATA cannot be listed.
    static std::optional<QString> findLegacyFile();
};

} // namespace zz
