/// Asks the backend now and then whether the signed-in account is still signed in: every 3 h, and whenever the window
/// comes back to the foreground. A session that the backend no longer accepts signs the user out, and the account's
/// destination says so until the user signs in again.
#pragma once

#include "async/clock.h"
#include "core/state/scope.h"

namespace zz {

/// Works for as long as it lives. Make one when the shell appears.
class SessionCheck final : public QObject {
public:
    explicit SessionCheck(const Scope& scope, QObject* parent = nullptr);

private:
    Task<> check(Duration maxAge, QString reason);

    Scope scope_;
    Timer periodic_;
    /// Tells an answer about the account that was signed in when a check began from one about the next account.
    int accountChanges_ = 0;
};

} // namespace zz
