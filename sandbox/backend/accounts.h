/// The stand-in backend's users, their sessions and the mails it would have sent. Tests may change any field.
#pragma once

#include "sandbox/backend/api_error.h"

#include <QJsonObject>
#include <QStringList>

#include <list>

namespace zz::sandbox {

struct User {
    /// Made up if empty.
    QString id = {};
    QString email = {};
    QString password = {};
    QString name = {};
    bool emailVerification = false;
    bool blocked = false;
    QStringList labels = {};
    QJsonObject prefs = {};
    QString createdAt = "2026-01-01T00:00:00.000+00:00";

    QJsonObject toJson() const;
};

struct Session {
    QString id;
    QString userId;
    /// The cookie's value before it is percent-encoded.
    QString secret;
    /// Laid over the session's JSON: "ip", "osName", "$updatedAt" and so on.
    QJsonObject details;

    QJsonObject toJson(bool current) const;
};

struct Mail {
    enum class Kind { recovery, verification };
    Kind kind;
    QString email;
    /// What the link is built on.
    QString url;
    QString locale;
};

/// References stay valid until that user or session is removed.
class Accounts {
public:
    /// Throws `ApiError` if the id or the address is taken.
    User& add(User user);
    /// Null if there is none.
    User* find(const QString& userId);
    User* findByEmail(const QString& email);
    /// With the user's sessions.
    void remove(const QString& userId);

    /// As a sign-in on another device would.
    Session& addSession(const QString& userId, QJsonObject details = {});
    QList<Session> sessionsOf(const QString& userId) const;
    const Session* findSessionBySecret(const QString& secret) const;
    void removeSession(const QString& sessionId);
    void removeSessionsOf(const QString& userId);

    QList<Mail> mails;

private:
    std::list<User> users_;
    std::list<Session> sessions_;
    int lastId_ = 0;
};

} // namespace zz::sandbox
