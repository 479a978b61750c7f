#include "features/auth/notifier/user_sessions.h"

#include "core/appwrite/appwrite_providers.h"
#include "core/appwrite/call_limits.h"
#include "features/auth/model/refusal.h"
#include "features/auth/notifier/current_user.h"

#include <algorithm>

namespace zz {

Task<QList<backend::Session>> UserSessions::build(Ref ref) {
    if (ref.read(appwriteOfflineModeProvider))
        co_return {};
    try {
        co_return (co_await limited(ref, ref.read(appwriteAccountProvider).listSessions())).sessions;
    } catch (...) {
        if (refusalCode(std::current_exception()) != refusal::unauthorized)
            throw;
        co_return {};
    }
}

Task<bool> UserSessions::revokeSession(QString sessionId) {
    const Scope scope = ref();
    const bool wasOwn = isListedAsCurrent(sessionId);
    co_await limited(scope, scope.read(appwriteAccountProvider).deleteSession(sessionId));

    // No answer says nothing about this device's session, and must not take its tunnel down.
    const Result<backend::Session> own =
        co_await attempt(limited(scope, scope.read(appwriteAccountProvider).getSession("current"), optionalCallLimit));
    const bool signedOut = own ? own->id == sessionId : wasOwn || refusalCode(own.error()) == refusal::unauthorized;
    if (signedOut)
        co_await scope.notifier(currentUserProvider).logout();
    else
        scope.invalidate(userSessionsProvider);
    co_return signedOut;
}

Task<> UserSessions::revokeAllSessions() {
    const Scope scope = ref();
    co_await limited(scope, scope.read(appwriteAccountProvider).deleteSessions());
    co_await scope.notifier(currentUserProvider).logout();
}

bool UserSessions::isListedAsCurrent(const QString& sessionId) const {
    return std::ranges::any_of(state().valueOr({}), [&](const backend::Session& session) {
        return session.current && session.id == sessionId;
    });
}

const NotifierProvider<UserSessions> userSessionsProvider("userSessions");

} // namespace zz
