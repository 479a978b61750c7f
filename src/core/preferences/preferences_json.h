/// How the store's values and keys look in a preferences file.
#pragma once

#include "base/json.h"
#include "core/preferences/preferences_store.h"

namespace zz {

/// None for null, an object, or a list that holds anything but texts. An integer beyond 64 signed bits is a real.
std::optional<PreferenceValue> preferenceFromJson(const Json& json);

Json preferenceToJson(const PreferenceValue& value);

/// None for a member that is not the store's.
std::optional<QString> keyOfMember(const std::string& name);

std::string memberOfKey(const QString& key);

} // namespace zz
