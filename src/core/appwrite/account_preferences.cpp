#include "core/appwrite/account_preferences.h"

#include "core/appwrite/appwrite_providers.h"
#include "core/appwrite/call_limits.h"

namespace zz {
namespace {

using Outcome = PreferencesUpdate::Outcome;

Task<PreferencesUpdate> readChangeWrite(Scope scope, AccountPreferences::Change change) {
    const auto current = co_await attempt(limited(scope, scope.read(appwriteAccountProvider).getPrefs()));
    if (!current)
        co_return PreferencesUpdate{Outcome::readFailed, current.error()};
    const std::optional<Json> changed = co_await limited(scope, change(current->data));
    if (!changed)
        co_return PreferencesUpdate{Outcome::unchanged};
    const auto written = co_await attempt(limited(scope, scope.read(appwriteAccountProvider).updatePrefs(*changed)));
    co_return written ? PreferencesUpdate{Outcome::written} : PreferencesUpdate{Outcome::writeFailed, written.error()};
}

} // namespace

const Provider<std::shared_ptr<AccountPreferences>> accountPreferencesProvider("accountPreferences", [](Ref ref) {
    return std::make_shared<AccountPreferences>(ref);
});

Task<PreferencesUpdate> AccountPreferences::update(Change change) {
    return queue_.add([scope = scope_, change = std::move(change)] { return readChangeWrite(scope, change); });
}

} // namespace zz
