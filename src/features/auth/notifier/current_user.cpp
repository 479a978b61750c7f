#include "features/auth/notifier/current_user.h"

#include "backend_sdk/query.h"
#include "core/appwrite/account_probe.h"
#include "core/appwrite/appwrite_providers.h"
#include "core/appwrite/call_limits.h"
#include "core/logger/logger.h"
#include "features/auth/data/account_mail.h"
#include "features/auth/data/device_binding.h"
#include "features/auth/data/stored_session.h"
#include "features/auth/model/refusal.h"
#include "features/auth/notifier/auth_notice.h"
#include "features/auth/notifier/user_sessions.h"
#include "features/auth/notifier/user_subscription.h"
#include "features/connection/notifier/connection_notifier.h"
#include "features/server/notifier/server_list_notifier.h"

namespace zz {
namespace {

using backend::AppwriteException;
using backend::User;

constexpr Duration disconnectLimit = 5s;

/// Read afresh for each call, because a failover replaces it.
backend::Account account(const Scope& scope) {
    return scope.read(appwriteAccountProvider);
}

Task<> runDeletionFunction(Scope scope) {
    const backend::Execution execution = co_await limited(
        scope, scope.read(appwriteFunctionsProvider).createExecution("delete_account"), functionCallLimit);
    if (execution.status != "completed" || execution.responseStatusCode >= refusal::badRequest) {
        throw Error("Account deletion failed: status=" + execution.status +
                    ", code=" + QString::number(execution.responseStatusCode));
    }
}

} // namespace

Task<std::optional<User>> CurrentUser::build(Ref ref) {
    if (ref.read(appwriteOfflineModeProvider)) {
        Logger::auth().info("Offline mode: skipping session restore.");
        co_return std::nullopt;
    }

    const int session = sessionNumber_;
    const AccountSnapshot snapshot =
        co_await ref.read(accountProbeProvider)->get(0s, "восстановление сессии при старте");
    if (session != sessionNumber_)
        throw Cancelled();
    if (snapshot.user) {
        Logger::auth().info("Session successfully restored for: " + snapshot.user->email);
        detach(bindDevice(), "device binding");
        co_return snapshot.user;
    }
    if (snapshot.guest) {
        Logger::auth().warning("Invalid session on startup (401). Forcing logout.");
        co_await clearSessionSecret(ref);
        co_return std::nullopt;
    }
    Logger::auth().error("Failed to get user on startup", snapshot.error);
    std::rethrow_exception(snapshot.error);
}

Task<> CurrentUser::login(QString email, QString password) {
    sessionChanged();
    setLoading();
    if (co_await attempt(closeSession())) {
        // The former account is signed out now, so a failure below must not carry it.
        sessionChanged();
        dropAccountData();
        setValue(std::nullopt);
        setLoading();
    }
    try {
        co_await openSession(email, password);
        const User user = co_await completeSignIn();
        Logger::auth().info("User logged in: " + user.email);
    } catch (...) {
        failSignIn("Login failed", std::current_exception());
        throw;
    }
}

Task<> CurrentUser::register_(QString email, QString password, QString name) {
    sessionChanged();
    setLoading();
    try {
        const QString userId = backend::ID::unique(*ref().read(clockProvider), *ref().read(randomProvider));
        co_await limited(ref(), account(ref()).create(userId, email, password, name));
        co_await openSession(email, password);
        co_await sendVerification(email);
        const User user = co_await completeSignIn();
        Logger::auth().info("User registered and logged in: " + user.email);
    } catch (...) {
        failSignIn("Registration failed", std::current_exception());
        throw;
    }
}

Task<> CurrentUser::openSession(QString email, QString password) {
    co_await limited(ref(), account(ref()).createEmailPasswordSession(email, password));
    sessionChanged();
}

Task<User> CurrentUser::completeSignIn() {
    const User user = co_await limited(ref(), account(ref()).get());
    co_await saveActiveEndpoint(ref());

    sessionChanged();
    dropAccountData();
    setValue(user);
    ref().notifier(authNoticeProvider).clear();
    detach(bindDevice(), "device binding");
    co_return user;
}

void CurrentUser::failSignIn(const QString& logLine, const ErrorPtr& error) {
    setError(error);
    Logger::auth().error(logLine, error);
}

Task<> CurrentUser::bindDevice() {
    const auto isSameSession = [this, alive = Guard(this), session = sessionNumber_] {
        return alive && session == sessionNumber_;
    };
    if (co_await bindDeviceAndPruneSessions(ref(), isSameSession))
        ref().invalidate(userSessionsProvider);
}

Task<> CurrentUser::recoveryPassword(QString email) {
    try {
        const MailSetup mail = co_await prepareMail(ref());
        co_await limited(ref(), account(ref()).createRecovery(email, mail.passwordResetLink()));
        Logger::auth().info("Recovery email sent via node: " + mail.endpoint + mail.hostAndLocale());
    } catch (const AppwriteException& error) {
        Logger::auth().error("Recovery failed: " + error.message());
        throw;
    }
}

Task<> CurrentUser::sendVerificationEmail() {
    return sendVerification(std::nullopt);
}

Task<> CurrentUser::sendVerification(std::optional<QString> recipient) {
    try {
        const MailSetup mail = co_await prepareMail(ref());
        Logger::auth().info("Sending verification email with dynamic URL: " + mail.verificationLink());
        co_await limited(ref(), account(ref()).createVerification(mail.verificationLink()));
        if (const std::optional<User> user = state().valueOr(std::nullopt); !recipient && user)
            recipient = user->email;
        Logger::auth().info("Verification email sent to " + recipient.value_or("null") + mail.hostAndLocale());
    } catch (...) {
        const ErrorPtr error = std::current_exception();
        const auto* fromBackend = errorAs<AppwriteException>(error);
        Logger::auth().error("Error sending verification email: " +
                             (fromBackend ? fromBackend->message() : errorText(error)));
        throw;
    }
}

Task<> CurrentUser::logout() {
    sessionChanged();
    setLoading();
    co_await disconnectVpn("logout");
    if (const Result<void> closed = co_await attempt(closeSession()); !closed) {
        Logger::auth().warning("Could not delete session on logout (might be already invalid): " +
                               errorText(closed.error()));
    }
    co_await completeSignOut("User logged out");
}

Task<> CurrentUser::deleteAccount() {
    sessionChanged();
    setLoading();
    co_await disconnectVpn("account deletion");
    if (const Result<void> deleted = co_await attempt(runDeletionFunction(ref())); !deleted)
        co_return setError(deleted.error());
    co_await attempt(closeSession());
    co_await completeSignOut("Account deleted");
}

Task<> CurrentUser::disconnectVpn(QString occasion) {
    try {
        co_await limited(ref(), ref().notifier(connectionNotifierProvider).disconnect(), disconnectLimit);
    } catch (...) {
        Logger::auth().warning("Could not disconnect VPN on " + occasion + ": " + errorText(std::current_exception()));
    }
}

Task<> CurrentUser::closeSession() {
    return limited(ref(), account(ref()).deleteSession("current"), optionalCallLimit);
}

Task<> CurrentUser::completeSignOut(QString logLine) {
    const Result<void> cleared = co_await attempt(clearActiveEndpoint(ref()));

    // The session is gone even if that failed, so the error must not carry its user.
    sessionChanged();
    dropAccountData();
    setValue(std::nullopt);
    if (cleared)
        Logger::auth().info(logLine);
    else
        setError(cleared.error());
}

Task<> CurrentUser::updateName(QString name) {
    return applyChangeOrBecomeError(account(ref()).updateName(name), "User name updated: " + name);
}

Task<> CurrentUser::updatePassword(QString password, QString oldPassword) {
    return applyChangeOrBecomeError(account(ref()).updatePassword(password, oldPassword), "User password updated");
}

Task<> CurrentUser::updateEmail(QString email, QString password) {
    try {
        co_await applyChange(account(ref()).updateEmail(email, password), "User email updated: " + email);
    } catch (...) {
        Logger::auth().error("Email update failed", std::current_exception());
        throw;
    }
}

Task<> CurrentUser::applyChange(Task<User> change, QString logLine) {
    const int session = sessionNumber_;
    const User user = co_await limited(ref(), change);
    Logger::auth().info(logLine);
    if (session == sessionNumber_) {
        supersedeBuild();
        setValue(user);
    }
}

Task<> CurrentUser::applyChangeOrBecomeError(Task<User> change, QString logLine) {
    const int session = sessionNumber_;
    const Result<void> applied = co_await attempt(applyChange(change, logLine));
    if (!applied && session == sessionNumber_)
        setError(applied.error());
}

void CurrentUser::sessionChanged() {
    supersedeBuild();
    ++sessionNumber_;
    ref().read(accountProbeProvider)->invalidate();
}

void CurrentUser::dropAccountData() {
    ref().invalidate(serverListProvider);
    ref().reset(userSessionsProvider);
    ref().reset(userSubscriptionProvider);
}

const NotifierProvider<CurrentUser> currentUserProvider("currentUser");

} // namespace zz
