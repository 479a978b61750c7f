#include "backend_sdk/services.h"

#include "base/encoding.h"

namespace zz::backend {
namespace {

/// For an operation without a result.
/// The reply of a call that gives no result: no content, or JSON. A text, such as a captive portal's page, is not the
/// backend's, so the call did not happen.
struct Nothing {
    static Nothing fromMap(const Json& data) {
        if (data.is_string() && !data.get_ref<const std::string&>().empty())
            throw FormatException("a text where no result was expected");
        return {};
    }
};

/// A call to a path whose segments may come from outside.
template <class Model>
Task<Model> callAt(const Client& client, HttpMethod method, const QStringList& segments, Json params = {}) {
    QString path;
    for (const QString& segment : segments) {
        const std::optional<QString> escaped = encodePathSegment(segment);
        if (!escaped)
            return failed<Model>(AppwriteException("Invalid id"));
        path += '/' + *escaped;
    }
    return client->callFor<Model>(method, path, std::move(params));
}

Task<> withoutResult(Task<Nothing> call) {
    co_await call;
}

template <class T> Json orNull(const std::optional<T>& value) {
    return value ? Json(*value) : Json();
}

} // namespace

Task<User> Account::get() const {
    return client()->callFor<User>(HttpMethod::get, "/account");
}

Task<User> Account::create(const QString& userId, const QString& email, const QString& password,
                           const QString& name) const {
    return client()->callFor<User>(HttpMethod::post, "/account",
                                   {{"userId", userId}, {"email", email}, {"password", password}, {"name", name}});
}

Task<User> Account::updateName(const QString& name) const {
    return client()->callFor<User>(HttpMethod::patch, "/account/name", {{"name", name}});
}

Task<User> Account::updatePassword(const QString& password, const QString& oldPassword) const {
    return client()->callFor<User>(HttpMethod::patch, "/account/password",
                                   {{"password", password}, {"oldPassword", oldPassword}});
}

Task<User> Account::updateEmail(const QString& email, const QString& password) const {
    return client()->callFor<User>(HttpMethod::patch, "/account/email", {{"email", email}, {"password", password}});
}

Task<Preferences> Account::getPrefs() const {
    return client()->callFor<Preferences>(HttpMethod::get, "/account/prefs");
}

Task<User> Account::updatePrefs(const Json& prefs) const {
    return client()->callFor<User>(HttpMethod::patch, "/account/prefs", {{"prefs", prefs}});
}

Task<Token> Account::createRecovery(const QString& email, const QString& url) const {
    return client()->callFor<Token>(HttpMethod::post, "/account/recovery", {{"email", email}, {"url", url}});
}

Task<Token> Account::createVerification(const QString& url) const {
    return client()->callFor<Token>(HttpMethod::post, "/account/verification", {{"url", url}});
}

Task<Session> Account::createEmailPasswordSession(const QString& email, const QString& password) const {
    return client()->callFor<Session>(HttpMethod::post, "/account/sessions/email",
                                      {{"email", email}, {"password", password}});
}

Task<SessionList> Account::listSessions() const {
    return client()->callFor<SessionList>(HttpMethod::get, "/account/sessions");
}

Task<Session> Account::getSession(const QString& sessionId) const {
    return callAt<Session>(client(), HttpMethod::get, {"account", "sessions", sessionId});
}

Task<> Account::deleteSession(const QString& sessionId) const {
    return withoutResult(callAt<Nothing>(client(), HttpMethod::delete_, {"account", "sessions", sessionId}));
}

Task<> Account::deleteSessions() const {
    return withoutResult(client()->callFor<Nothing>(HttpMethod::delete_, "/account/sessions"));
}

Task<DocumentList> Databases::listDocuments(const QString& collectionId, const QStringList& queries) const {
    return callAt<DocumentList>(client(), HttpMethod::get,
                                {"databases", databaseId_, "collections", collectionId, "documents"},
                                {{"queries", std::vector(queries.begin(), queries.end())}});
}

Task<Document> Databases::getDocument(const QString& collectionId, const QString& documentId) const {
    return callAt<Document>(client(), HttpMethod::get,
                            {"databases", databaseId_, "collections", collectionId, "documents", documentId});
}

Task<Execution> Functions::createExecution(const QString& functionId, const ExecutionOptions& options) const {
    return callAt<Execution>(client(), HttpMethod::post, {"functions", functionId, "executions"},
                             {{"body", orNull(options.body)}, {"async", orNull(options.xasync)}});
}

} // namespace zz::backend
