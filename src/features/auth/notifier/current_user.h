/// The signed-in account: restored from the last run when first read, and changed only by the operations here.
#pragma once

#include "backend_sdk/models.h"
#include "core/state/notifier.h"

namespace zz {

/// The value is none while nobody is signed in. A loading or failed state still carries the user before it: read it
/// with `valueOr(std::nullopt)`. Invalidating the provider asks the backend for the account again.
///
/// Every operation ends, also when the backend stalls.
class CurrentUser : public AsyncNotifier<std::optional<backend::User>> {
public:
    Task<std::optional<backend::User>> build(Ref ref) override;

    // A failure of these two is thrown, and also becomes the state.
    Task<> login(QString email, QString password);
    Task<> register_(QString email, QString password, QString name);

    // A failure of these three is thrown, and leaves the state alone.
    Task<> recoveryPassword(QString email);
    Task<> sendVerificationEmail();
    Task<> updateEmail(QString email, QString password);

    // These never throw: a failure becomes the state.
    /// Takes the tunnel down and signs this device out, whether or not the backend answers.
    Task<> logout();
    /// Takes the tunnel down. A refused deletion clears nothing.
    Task<> deleteAccount();
    Task<> updateName(QString name);
    Task<> updatePassword(QString password, QString oldPassword);

private:
    Task<> openSession(QString email, QString password);
    /// For the log, the address it went to: the signed-in user's unless given, as a registration must.
    Task<> sendVerification(std::optional<QString> recipient);
    Task<backend::User> completeSignIn();
    Task<> bindDevice();
    Task<> disconnectVpn(QString occasion);
    Task<> closeSession();
    Task<> completeSignOut(QString logLine);
    Task<> applyChange(Task<backend::User> change, QString logLine);
    Task<> applyChangeOrBecomeError(Task<backend::User> change, QString logLine);
    void failSignIn(const QString& logLine, const ErrorPtr& error);

    /// From here on, a restore, binding or profile change that is still under way is about another session.
    void sessionChanged();
    void dropAccountData();

    int sessionNumber_ = 0;
};

extern const NotifierProvider<CurrentUser> currentUserProvider;

} // namespace zz
