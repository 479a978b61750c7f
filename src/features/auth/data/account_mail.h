/// The mails that the backend sends for an account. Their links lead to the service's public site.
#pragma once

#include "core/state/scope.h"

namespace zz {

struct MailSetup {
    /// The backend's endpoint in use, which the site calls back.
    QString endpoint;
    QString publicHost;
    QString languageCode;

    QString verificationLink() const;
    QString passwordResetLink() const;
    /// For the log.
    QString hostAndLocale() const;
};

/// Finds the public host and has the client ask for mails in the app's language. Fails while there is no client.
Task<MailSetup> prepareMail(Scope scope);

/// A stored host without its scheme and its slashes.
QString bareHost(const QString& text);

} // namespace zz
