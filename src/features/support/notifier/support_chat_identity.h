/// Ties the signed-in account to its chat contact, so that a conversation follows the account to another device.
#pragma once

#include "core/state/provider.h"

#include <map>

namespace zz {

/// Both operations name the user whom the caller means, and do nothing unless that user is still signed in.
class SupportChatIdentity : public Guarded {
public:
    explicit SupportChatIdentity(Scope scope) : scope_(std::move(scope)) {}

    /// That of the signed-in user, also while the account reloads.
    std::optional<QString> userId() const;

    /// Fetches the conversation of the account's saved contact, unless this device has one. True if it stored one.
    /// It runs once per user and run; only one that failed is tried again.
    Task<bool> restoreIfNeeded(const std::optional<QString>& userId);

    /// Saves the contact in the account's preferences. Never fails.
    Task<> saveIfChanged(std::optional<QString> userId, QString contactIdentifier);

private:
    Task<bool> restore(QString userId, QString contactIdentifier);

    Scope scope_;
    std::map<QString, Task<bool>> restores_;
};

extern const Provider<std::shared_ptr<SupportChatIdentity>> supportChatIdentityProvider;

} // namespace zz
