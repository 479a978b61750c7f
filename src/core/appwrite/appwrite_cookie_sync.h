/// One backend answers under many hosts, and cookies belong to a host: this copies a session to all of them.
#pragma once

#include "backend_sdk/client.h"
#include "core/appwrite/appwrite_servers.h"

namespace zz {

/// The two operations never overlap, so a copy under way cannot bring back a session that was just removed.
class AppwriteCookieSync {
public:
    /// Copies the stored cookies of `activeEndpoint`'s host to the host of every other server. Only clients made
    /// afterwards see the copies. Never fails.
    static Task<> syncToAllServers(AppwriteServers servers, QString activeEndpoint);

    /// Removes the session cookies from these clients' jars and from the stored entries of all hosts. Fails with the
    /// storage's error, but only after it has tried all.
    static Task<> removeSessionCookies(std::vector<backend::Client> clients);
};

} // namespace zz
