/// The backend's operations. A service is a cheap value; an operation goes on when its service is gone. Each fails with
/// `AppwriteException`, or with `FormatException` if the reply does not fit its model. An id that is empty, "." or ".."
/// fails the operation before anything is sent.
#pragma once

#include "backend_sdk/client.h"
#include "backend_sdk/models.h"

namespace zz::backend {

class Service {
public:
    explicit Service(Client client) : client_(std::move(client)) {}

    const Client& client() const { return client_; }
    bool operator==(const Service&) const = default;

private:
    Client client_;
};

class Account : public Service {
public:
    using Service::Service;

    Task<User> get() const;
    Task<User> create(const QString& userId, const QString& email, const QString& password, const QString& name) const;
    Task<User> updateName(const QString& name) const;
    Task<User> updatePassword(const QString& password, const QString& oldPassword) const;
    Task<User> updateEmail(const QString& email, const QString& password) const;

    Task<Preferences> getPrefs() const;
    /// Replaces them as a whole.
    Task<User> updatePrefs(const Json& prefs) const;

    /// Has a mail sent whose link is built on `url`.
    Task<Token> createRecovery(const QString& email, const QString& url) const;
    Task<Token> createVerification(const QString& url) const;

    /// Signs in: the session's cookie lands in the client's jar.
    Task<Session> createEmailPasswordSession(const QString& email, const QString& password) const;
    Task<SessionList> listSessions() const;
    /// The id "current" names the caller's own session.
    Task<Session> getSession(const QString& sessionId) const;
    Task<> deleteSession(const QString& sessionId) const;
    Task<> deleteSessions() const;
};

class Databases : public Service {
public:
    Databases(Client client, QString databaseId) : Service(std::move(client)), databaseId_(std::move(databaseId)) {}

    /// `queries` come from `Query`.
    Task<DocumentList> listDocuments(const QString& collectionId, const QStringList& queries = {}) const;
    Task<Document> getDocument(const QString& collectionId, const QString& documentId) const;

    bool operator==(const Databases&) const = default;

private:
    QString databaseId_;
};

struct ExecutionOptions {
    std::optional<QString> body = {};
    /// False waits for the function's end.
    std::optional<bool> xasync = {};
};

class Functions : public Service {
public:
    using Service::Service;

    Task<Execution> createExecution(const QString& functionId, const ExecutionOptions& options = {}) const;
};

} // namespace zz::backend
