#include "sandbox/backend/call.h"

#include <QJsonArray>
#include <QRegularExpression>
#include <QUrl>

namespace zz::sandbox {
namespace {

constexpr int created = 201;
constexpr int noContent = 204;
constexpr int minPasswordLength = 8;
constexpr int maxPasswordLength = 256;
constexpr int maxNameLength = 128;

ApiError invalidParam(const QString& name) {
    return {400, "general_argument_invalid", "Invalid `" + name + "` param"};
}

ApiError invalidCredentials() {
    return {401, "user_invalid_credentials", "Invalid credentials. Please check the email and password."};
}

ApiError blockedUser() {
    return {401, "user_blocked", "The current user has been blocked."};
}

} // namespace

Reply jsonReply(const QJsonObject& body, int status) {
    return Reply::json(QJsonDocument(body).toJson(QJsonDocument::Compact), status);
}

Backend::Call::Call(Backend& backend, Request request)
    : backend_(backend), accounts_(backend.accounts), request_(std::move(request)) {
    if (request_.header("Content-Type").startsWith("application/json"))
        body_ = QJsonDocument::fromJson(request_.body).object();
}

Reply Backend::Call::answer() {
    struct Operation {
        const char* method;
        const char* pattern;
        Reply (Call::*run)();
    };
    static constexpr Operation operations[] = {
        {"GET", "/v1/health", &Call::health},
        {"GET", "/v1/account", &Call::getAccount},
        {"POST", "/v1/account", &Call::createAccount},
        {"PATCH", "/v1/account/name", &Call::updateName},
        {"PATCH", "/v1/account/password", &Call::updatePassword},
        {"PATCH", "/v1/account/email", &Call::updateEmail},
        {"GET", "/v1/account/prefs", &Call::getPrefs},
        {"PATCH", "/v1/account/prefs", &Call::updatePrefs},
        {"POST", "/v1/account/recovery", &Call::createRecovery},
        {"POST", "/v1/account/verification", &Call::createVerification},
        {"POST", "/v1/account/sessions/email", &Call::createSession},
        {"GET", "/v1/account/sessions", &Call::listSessions},
        {"GET", "/v1/account/sessions/{session}", &Call::getSession},
        {"DELETE", "/v1/account/sessions/{session}", &Call::deleteSession},
        {"DELETE", "/v1/account/sessions", &Call::deleteSessions},
        {"GET", "/v1/databases/{database}/collections/{collection}/documents", &Call::listDocuments},
        {"GET", "/v1/databases/{database}/collections/{collection}/documents/{document}", &Call::getDocument},
        {"POST", "/v1/functions/{function}/executions", &Call::createExecution},
    };

    if (request_.header("X-Appwrite-Project") != backend_.options_.projectId)
        throw ApiError{404, "project_not_found", "Project with the requested ID could not be found."};
    for (const Operation& operation : operations) {
        const auto parameters = matchPath(operation.pattern, request_.path());
        if (parameters && request_.method == operation.method) {
            request_.parameters = *parameters;
            return (this->*operation.run)();
        }
    }
    throw ApiError{404, "general_route_not_found", "The requested route was not found."};
}

Reply Backend::Call::health() {
    return jsonReply({{"name", "http"}, {"ping", 0}, {"status", "pass"}});
}

Reply Backend::Call::getAccount() {
    return jsonReply(user().toJson());
}

Reply Backend::Call::createAccount() {
    static const QRegularExpression validId("^[A-Za-z0-9][\\w.-]{0,35}$");
    if (!validId.match(text("userId")).hasMatch())
        throw invalidParam("userId");
    const User user{
        .id = text("userId"), .email = email(), .password = newPassword(), .name = body_.value("name").toString()};
    return jsonReply(accounts_.add(user).toJson(), created);
}

Reply Backend::Call::updateName() {
    User& caller = user();
    if (text("name").size() > maxNameLength)
        throw invalidParam("name");
    caller.name = text("name");
    return getAccount();
}

Reply Backend::Call::updatePassword() {
    User& caller = user();
    const QString password = newPassword();
    if (text("oldPassword") != caller.password)
        throw invalidCredentials();
    caller.password = password;
    return getAccount();
}

Reply Backend::Call::updateEmail() {
    User& caller = user();
    if (text("password") != caller.password)
        throw invalidCredentials();
    if (accounts_.findByEmail(email()))
        throw ApiError{409, "user_target_already_exists", "A target with the same ID already exists."};
    caller.email = email();
    caller.emailVerification = false;
    return getAccount();
}

Reply Backend::Call::getPrefs() {
    return jsonReply(user().prefs);
}

Reply Backend::Call::updatePrefs() {
    User& caller = user();
    if (!body_.value("prefs").isObject())
        throw invalidParam("prefs");
    caller.prefs = body_.value("prefs").toObject();
    return getAccount();
}

Reply Backend::Call::createRecovery() {
    const User* recipient = accounts_.findByEmail(email());
    if (!recipient)
        throw ApiError{404, "user_not_found", "User with the requested ID could not be found."};
    return sendMail(Mail::Kind::recovery, *recipient);
}

Reply Backend::Call::createVerification() {
    if (user().emailVerification)
        throw ApiError{409, "user_email_already_verified", "Email is already verified"};
    return sendMail(Mail::Kind::verification, user());
}

Reply Backend::Call::createSession() {
    if (backend_.sessionOf(request_)) {
        throw ApiError{401, "user_session_already_exists",
                       "Creation of a session is prohibited when a session is active."};
    }
    const User* owner = accounts_.findByEmail(email());
    if (!owner || owner->password != text("password"))
        throw invalidCredentials();
    if (owner->blocked)
        throw blockedUser();
    const Session& session = accounts_.addSession(owner->id);
    // Far ahead, since the client's clock may be a manual one.
    return withSessionCookies(jsonReply(session.toJson(true), created), session.secret,
                              "expires=Thu, 01-Jan-2099 00:00:00 GMT");
}

Reply Backend::Call::listSessions() {
    QJsonArray sessions;
    for (const Session& each : accounts_.sessionsOf(user().id))
        sessions.append(each.toJson(each.id == session().id));
    return jsonReply({{"total", sessions.size()}, {"sessions", sessions}});
}

Reply Backend::Call::getSession() {
    const Session named = namedSession();
    return jsonReply(named.toJson(named.id == session().id));
}

Reply Backend::Call::deleteSession() {
    const QString id = namedSession().id;
    const bool isOwn = id == session().id;
    accounts_.removeSession(id);
    return isOwn ? signedOut() : Reply::json({}, noContent);
}

Reply Backend::Call::deleteSessions() {
    accounts_.removeSessionsOf(user().id);
    return signedOut();
}

Reply Backend::Call::listDocuments() {
    return jsonReply(database().list(request_.parameters["collection"], request_.queryValues("queries[]"),
                                     backend_.userOf(request_)));
}

Reply Backend::Call::getDocument() {
    return jsonReply(
        database().get(request_.parameters["collection"], request_.parameters["document"], backend_.userOf(request_)));
}

Reply Backend::Call::createExecution() {
    const FunctionCall call{request_.parameters["function"], backend_.userOf(request_), body_.value("body").toString()};
    // A copy, as a function may replace itself.
    const Function function = backend_.functions_.value(call.functionId);
    if (!function)
        throw ApiError{404, "function_not_found", "Function with the requested ID could not be found."};
    backend_.functionCalls_.append(call);
    const FunctionResult result = function(call);
    return jsonReply({{"$id", "execution" + QString::number(backend_.functionCalls_.size())},
                      {"$permissions", QJsonArray()},
                      {"functionId", call.functionId},
                      {"trigger", "http"},
                      {"status", result.status},
                      {"requestMethod", "POST"},
                      {"requestPath", "/"},
                      {"requestHeaders", QJsonArray()},
                      {"responseStatusCode", result.statusCode},
                      {"responseBody", result.body},
                      {"responseHeaders", QJsonArray{QJsonObject{{"name", "content-type"}, {"value", "text/plain"}}}},
                      {"logs", ""},
                      {"errors", ""},
                      {"duration", 0.25}},
                     created);
}

const Session& Backend::Call::session() const {
    const Session* session = backend_.sessionOf(request_);
    if (!session || !accounts_.find(session->userId))
        throw ApiError{401, "general_unauthorized_scope", "User (role: guests) missing scope (account)"};
    return *session;
}

User& Backend::Call::user() const {
    User& user = *accounts_.find(session().userId);
    if (user.blocked)
        throw blockedUser();
    return user;
}

Session Backend::Call::namedSession() const {
    const QString name = request_.parameters["session"];
    for (const Session& each : accounts_.sessionsOf(user().id)) {
        if (each.id == (name == "current" ? session().id : name))
            return each;
    }
    throw ApiError{404, "user_session_not_found", "The current user session could not be found."};
}

const Database& Backend::Call::database() const {
    if (request_.parameters["database"] != backend_.options_.databaseId)
        throw ApiError{404, "database_not_found", "Database not found"};
    return backend_.database;
}

QString Backend::Call::text(const QString& name) const {
    const QString value = body_[name].toString();
    if (value.isEmpty())
        throw invalidParam(name);
    return value;
}

QString Backend::Call::email() const {
    static const QRegularExpression address(R"(^[^@\s]+@[^@\s]+\.[^@\s]+$)");
    if (!address.match(text("email")).hasMatch())
        throw invalidParam("email");
    return text("email").toLower();
}

QString Backend::Call::newPassword() const {
    const QString password = text("password");
    if (password.size() < minPasswordLength || password.size() > maxPasswordLength)
        throw invalidParam("password");
    return password;
}

Reply Backend::Call::sendMail(Mail::Kind kind, const User& recipient) {
    if (QUrl(text("url")).host().isEmpty())
        throw invalidParam("url");
    accounts_.mails.append({kind, recipient.email, text("url"), request_.header("X-Appwrite-Locale")});
    return jsonReply(
        {{"$id", "token" + QString::number(accounts_.mails.size())}, {"userId", recipient.id}, {"secret", ""}},
        created);
}

Reply Backend::Call::withSessionCookies(const Reply& reply, const QString& value, const QString& lifetime) const {
    const QString rest =
        '=' + QString::fromLatin1(QUrl::toPercentEncoding(value)) + "; " + lifetime + "; path=/; httponly";
    return reply.withHeader("Set-Cookie", backend_.sessionCookieName() + "_legacy" + rest)
        .withHeader("Set-Cookie", backend_.sessionCookieName() + rest + "; samesite=None");
}

Reply Backend::Call::signedOut() const {
    return withSessionCookies(Reply::json({}, noContent), "deleted",
                              "expires=Thu, 01-Jan-1970 00:00:01 GMT; Max-Age=0");
}

} // namespace zz::sandbox
