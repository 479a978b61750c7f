/// The loaded preferences store, for everything inside the state container.
#pragma once

#include "core/preferences/preferences_store.h"
#include "core/state/provider.h"

namespace zz {

/// A file with bad content is deleted, and the run starts with the defaults; one that merely cannot be read is tried
/// once more and never deleted. After the start-up has awaited it: `ref.read(sharedPreferencesProvider).value()`.
extern const AsyncProvider<std::shared_ptr<PreferencesStore>> sharedPreferencesProvider;

} // namespace zz
