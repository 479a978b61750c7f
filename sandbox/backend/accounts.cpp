#include "sandbox/backend/accounts.h"

#include <QJsonArray>
#include <QUuid>

#include <algorithm>

namespace zz::sandbox {
namespace {

constexpr const char* signedInAt = "2026-01-10T09:30:00.000+00:00";

template <class List, class Field> auto* findBy(List& list, Field field, const QString& value) {
    const auto found = std::ranges::find(list, value, field);
    return found == list.end() ? nullptr : &*found;
}

} // namespace

QJsonObject User::toJson() const {
    const QJsonObject target{
        {"$id", "target-" + id}, {"name", ""}, {"userId", id}, {"providerType", "email"}, {"identifier", email}};
    return {{"$id", id},
            {"$createdAt", createdAt},
            {"$updatedAt", createdAt},
            {"name", name},
            {"registration", createdAt},
            {"status", !blocked},
            {"labels", QJsonArray::fromStringList(labels)},
            {"passwordUpdate", createdAt},
            {"email", email},
            {"phone", ""},
            {"emailVerification", emailVerification},
            {"phoneVerification", false},
            {"mfa", false},
            {"prefs", prefs},
            {"targets", QJsonArray{target}},
            {"accessedAt", createdAt}};
}

QJsonObject Session::toJson(bool current) const {
    QJsonObject json{{"$id", id},
                     {"$createdAt", signedInAt},
                     {"$updatedAt", signedInAt},
                     {"userId", userId},
                     {"provider", "email"},
                     {"ip", "127.0.0.1"},
                     {"osName", "Windows"},
                     {"osVersion", "11"},
                     {"clientName", ""},
                     {"clientVersion", ""},
                     {"deviceName", "desktop"},
                     {"deviceBrand", ""},
                     {"deviceModel", ""},
                     {"countryCode", "nl"},
                     {"countryName", "Netherlands"},
                     {"current", current},
                     {"factors", QJsonArray{"password"}},
                     {"secret", ""}};
    for (const QString& key : details.keys())
        json[key] = details[key];
    return json;
}

User& Accounts::add(User user) {
    if (user.id.isEmpty())
        user.id = "user" + QString::number(++lastId_);
    user.email = user.email.toLower();
    if (find(user.id) || findByEmail(user.email)) {
        throw ApiError{409, "user_already_exists",
                       "A user with the same id, email, or phone already exists in this project."};
    }
    return users_.emplace_back(std::move(user));
}

User* Accounts::find(const QString& userId) {
    return findBy(users_, &User::id, userId);
}

User* Accounts::findByEmail(const QString& email) {
    return findBy(users_, &User::email, email.toLower());
}

void Accounts::remove(const QString& userId) {
    removeSessionsOf(userId);
    users_.remove_if([userId](const User& user) { return user.id == userId; });
}

Session& Accounts::addSession(const QString& userId, QJsonObject details) {
    // Sixteen bytes end in "==", so every secret is changed by its percent-encoding.
    const QString secret = QString::fromLatin1(QUuid::createUuid().toRfc4122().toBase64());
    return sessions_.emplace_back(Session{"session" + QString::number(++lastId_), userId, secret, std::move(details)});
}

QList<Session> Accounts::sessionsOf(const QString& userId) const {
    QList<Session> found;
    std::ranges::copy_if(sessions_, std::back_inserter(found),
                         [&](const Session& session) { return session.userId == userId; });
    return found;
}

const Session* Accounts::findSessionBySecret(const QString& secret) const {
    return findBy(sessions_, &Session::secret, secret);
}

void Accounts::removeSession(const QString& sessionId) {
    sessions_.remove_if([sessionId](const Session& session) { return session.id == sessionId; });
}

void Accounts::removeSessionsOf(const QString& userId) {
    sessions_.remove_if([userId](const Session& session) { return session.userId == userId; });
}

} // namespace zz::sandbox
