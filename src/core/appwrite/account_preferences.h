/// The one way to change the account's preferences. The backend replaces them as a whole, so two changes that overlap
/// would lose one.
#pragma once

#include "async/serial_queue.h"
#include "base/json.h"
#include "core/state/provider.h"

namespace zz {

struct PreferencesUpdate {
    enum class Outcome { readFailed, unchanged, written, writeFailed };

    Outcome outcome;
    /// Set for the two failures.
    ErrorPtr error = {};
};

class AccountPreferences {
public:
    /// Takes the preferences as they are now. Gives the whole object to write, or none to write nothing. It may run
    /// long after `update` was called, so it checks that its user is still the one signed in.
    using Change = std::function<Task<std::optional<Json>>(Json preferences)>;

    explicit AccountPreferences(Scope scope) : scope_(std::move(scope)) {}

    /// Reads, changes and writes, after every earlier update has ended. Each of the three steps has 30 s, so that one
    /// silent call cannot hold up the rest for good. Fails only if `change` fails or runs out of time.
    Task<PreferencesUpdate> update(Change change);

private:
    Scope scope_;
    SerialQueue queue_;
};

extern const Provider<std::shared_ptr<AccountPreferences>> accountPreferencesProvider;

} // namespace zz
