/// The REST operations of the stand-in backend. Internal to it.
#pragma once

#include "sandbox/backend/backend.h"

namespace zz::sandbox {

Reply jsonReply(const QJsonObject& body, int status = 200);

/// One request that is being answered. Each operation throws `ApiError`.
class Backend::Call {
public:
    Call(Backend& backend, Request request);

    /// Finds the operation and runs it.
    Reply answer();

private:
    Reply health();
    Reply getAccount();
    Reply createAccount();
    Reply updateName();
    Reply updatePassword();
    Reply updateEmail();
    Reply getPrefs();
    Reply updatePrefs();
    Reply createRecovery();
    Reply createVerification();
    Reply createSession();
    Reply listSessions();
    Reply getSession();
    Reply deleteSession();
    Reply deleteSessions();
    Reply listDocuments();
    Reply getDocument();
    Reply createExecution();

    /// The caller's; a 401 for a guest.
    const Session& session() const;
    User& user() const;
    /// The one of the caller's sessions that the path names.
    Session namedSession() const;
    const Database& database() const;

    // Members of the body; a 400 if unusable.
    QString text(const QString& name) const;
    QString email() const;
    QString newPassword() const;

    Reply sendMail(Mail::Kind kind, const User& recipient);
    Reply withSessionCookies(const Reply& reply, const QString& value, const QString& lifetime) const;
    Reply signedOut() const;

    Backend& backend_;
    Accounts& accounts_;
    Request request_;
    QJsonObject body_;
};

} // namespace zz::sandbox
