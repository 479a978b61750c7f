/// The devices on which the account is signed in.
#pragma once

#include "backend_sdk/models.h"
#include "core/state/notifier.h"

namespace zz {

/// In the backend's order. Empty for a guest and in offline mode.
class UserSessions : public AsyncNotifier<QList<backend::Session>> {
public:
    Task<QList<backend::Session>> build(Ref ref) override;

    /// True when that signed this device out; otherwise the list is read again. Throws when the backend refuses.
    Task<bool> revokeSession(QString sessionId);
    /// This device's too. Throws when the backend refuses.
    Task<> revokeAllSessions();

private:
    bool isListedAsCurrent(const QString& sessionId) const;
};

extern const NotifierProvider<UserSessions> userSessionsProvider;

} // namespace zz
