#include "features/support/notifier/support_chat_identity.h"

#include "backend_sdk/exception.h"
#include "core/appwrite/account_preferences.h"
#include "core/logger/logger.h"
#include "features/auth/notifier/current_user.h"
#include "features/support/notifier/chat_environment.h"

namespace zz {
namespace {

using helpdesk::ChatwootClient;

constexpr auto contactKey = "support_chat_contact";

/// None unless that user is the one signed in.
std::optional<backend::User> signedIn(const Scope& scope, const std::optional<QString>& userId) {
    const auto user = scope.read(currentUserProvider).valueOr(std::nullopt);
    return user && user->id == userId ? user : std::nullopt;
}

QString savedContact(const Json& preferences) {
    return asText(member(preferences, contactKey)).value_or(QString());
}

} // namespace

const Provider<std::shared_ptr<SupportChatIdentity>> supportChatIdentityProvider("supportChatIdentity", [](Ref ref) {
    return std::make_shared<SupportChatIdentity>(ref);
});

std::optional<QString> SupportChatIdentity::userId() const {
    const auto user = scope_.read(currentUserProvider).valueOr(std::nullopt);
    return user ? std::optional(user->id) : std::nullopt;
}

Task<bool> SupportChatIdentity::restoreIfNeeded(const std::optional<QString>& userId) {
    const auto user = signedIn(scope_, userId);
    const QString contact = user ? savedContact(user->prefs.data) : QString();
    if (contact.isEmpty())
        return completed(false);
    if (const auto known = restores_.find(user->id); known != restores_.end() && !known->second.error())
        return known->second;
    return restores_.insert_or_assign(user->id, restore(user->id, contact)).first->second;
}

Task<bool> SupportChatIdentity::restore(QString userId, QString contactIdentifier) {
    const helpdesk::ChatEnvironment chat = scope_.read(chatEnvironmentProvider);
    if (co_await ChatwootClient::getPersistedConversationInfo(chat, userId))
        co_return false;
    const bool restored = co_await ChatwootClient::restorePersistedConversation(chat, contactIdentifier, userId);
    Logger::app().info(QString("Support conversation restored: ") + (restored ? "true" : "false"));
    co_return restored;
}

Task<> SupportChatIdentity::saveIfChanged(std::optional<QString> userId, QString contactIdentifier) {
    const auto user = signedIn(scope_, userId);
    if (!user || savedContact(user->prefs.data) == contactIdentifier)
        co_return;

    const auto change = [scope = scope_, userId, contactIdentifier](Json preferences) {
        std::optional<Json> changed;
        if (signedIn(scope, userId) && savedContact(preferences) != contactIdentifier) {
            preferences[contactKey] = contactIdentifier;
            changed.emplace(std::move(preferences));
        }
        return completed(std::move(changed));
    };
    const auto update = co_await attempt(scope_.read(accountPreferencesProvider)->update(change));
    if (const ErrorPtr error = update ? update->error : update.error()) {
        const auto* refusal = errorAs<backend::AppwriteException>(error);
        Logger::app().warning("Support contact save failed: " + (refusal ? refusal->message() : errorText(error)));
    } else if (update->outcome == PreferencesUpdate::Outcome::written) {
        scope_.invalidate(currentUserProvider);
        Logger::app().info("Support contact saved to account prefs");
    }
}

} // namespace zz
