#include "features/auth/data/stored_session.h"

#include "core/appwrite/appwrite_cookie_sync.h"
#include "core/appwrite/appwrite_providers.h"
#include "core/appwrite/appwrite_session_token.h"
#include "core/logger/logger.h"
#include "core/settings/settings.h"

namespace zz {

Task<> saveActiveEndpoint(Scope scope) {
    const backend::Client client = scope.read(appwriteAccountProvider).client();
    if (client->endpoint().isEmpty())
        co_return;

    const auto store = scope.read(secureStorageProvider);
    co_await store->write(lastActiveEndpointKey, client->endpoint());
    co_await AppwriteSessionToken::capture(client, store);
    co_await AppwriteCookieSync::syncToAllServers(knownAppwriteServers(scope.read(settingsProvider).backend),
                                                  client->endpoint());
    Logger::auth().info("Active endpoint saved.");
}

Task<> clearActiveEndpoint(Scope scope) {
    co_await clearSessionSecret(scope);
    co_await scope.read(secureStorageProvider)->delete_(lastActiveEndpointKey);
    Logger::auth().info("Active endpoint cleared.");
}

Task<> clearSessionSecret(Scope scope) {
    // Also what a sign-out cut short left on the other hosts: the cookie sync copies only a host's entry that holds
    // something, so nothing else would ever remove them.
    if (const Result<void> removed = co_await attempt(removeSessionCookies(scope)); !removed)
        Logger::auth().warning("Could not remove the stored session cookies", removed.error());
    co_await AppwriteSessionToken::clear(scope.read(secureStorageProvider));
}

} // namespace zz
