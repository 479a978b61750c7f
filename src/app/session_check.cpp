#include "app/session_check.h"

#include "core/appwrite/account_probe.h"
#include "core/appwrite/appwrite_providers.h"
#include "core/appwrite/health_monitor.h"
#include "core/logger/logger.h"
#include "core/state/ambient.h"
#include "features/auth/model/refusal.h"
#include "features/auth/notifier/auth_notice.h"
#include "features/auth/notifier/current_user.h"
#include "features/window/window_notifier.h"

namespace zz {
namespace {

constexpr Duration checkInterval = 3h;
/// Coming back to the window, an answer of the last minutes is good enough.
constexpr Duration foregroundMaxAge = 5min;

bool isSignedIn(const Scope& scope) {
    return scope.read(currentUserProvider).valueOr(std::nullopt).has_value();
}

} // namespace

SessionCheck::SessionCheck(const Scope& scope, QObject* parent) : QObject(parent), scope_(scope) {
    periodic_ = scope.read(clockProvider)->every(checkInterval, [this] {
        detach(check(0s, "периодическая проверка"), "session check");
    });
    scope.listen(this, appInForegroundProvider, [this](bool inForeground) {
        if (inForeground)
            detach(check(foregroundMaxAge, "возврат в приложение"), "session check");
    });
    scope.listen(this, currentUserProvider,
                 [this](const AsyncValue<std::optional<backend::User>>&) { ++accountChanges_; });
    // A restore that found no backend, as when the app was launched without one, is tried again once there is one.
    scope.listen(this, appwriteClientProvider, [this](const AsyncValue<backend::Client>& client) {
        if (client.isData() && scope_.read(currentUserProvider).hasError())
            scope_.invalidate(currentUserProvider);
    });
}

Task<> SessionCheck::check(Duration maxAge, QString reason) {
    if (!isSignedIn(scope_))
        co_return;
    const int changes = accountChanges_;
    const AccountSnapshot snapshot = co_await scope_.read(accountProbeProvider)->get(maxAge, reason);
    if (snapshot.error) {
        // No answer says nothing about the session, but maybe something about the endpoint.
        if (refusalCode(snapshot.error) == refusal::none)
            detach(scope_.read(appwriteHealthMonitorProvider)->reportUnreachable(), "health check");
        co_return;
    }
    if (!snapshot.guest || changes != accountChanges_ || !isSignedIn(scope_))
        co_return;
    Logger::auth().warning("The session is no longer accepted. Signing out.");
    co_await scope_.notifier(currentUserProvider).logout();
    scope_.notifier(authNoticeProvider).markSessionExpired();
}

} // namespace zz
