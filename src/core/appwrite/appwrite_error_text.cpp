#include "core/appwrite/appwrite_error_text.h"

#include "async/timing.h"
#include "backend_sdk/exception.h"
#include "net/net_error.h"

namespace zz {
namespace {

constexpr int firstClientError = 400;
constexpr int unauthorized = 401;
constexpr int forbidden = 403;
constexpr int tooManyRequests = 429;
constexpr int firstServerError = 500;

bool looksLikeNetworkProblem(const QString& text) {
    constexpr std::array signs{
        "socketexception",    "clientexception",  "httpexception",          "failed host lookup",
        "connection refused", "connection reset", "connection closed",      "connection timed out",
        "connection abort",   "timeoutexception", "network is unreachable", "no route to host",
        "handshake",          "certificate"};
    const QString lower = text.toLower();
    return std::ranges::any_of(signs, [&](const char* sign) { return lower.contains(sign); });
}

QString backendErrorText(const backend::AppwriteException& error, const Translations& t) {
    if (looksLikeNetworkProblem(error.message()))
        return t.errors.secureConnection();

    const QString type = error.type().value_or(QString());
    if (type == "user_invalid_credentials" || type == "user_invalid_token")
        return t.errors.invalidCredentials();
    if (type == "user_already_exists" || type == "user_email_already_exists" || type == "user_target_already_exists")
        return t.errors.emailInUse();

    const int code = error.code().value_or(0);
    if (code == unauthorized || code == forbidden)
        return t.errors.sessionExpired();
    if (code == tooManyRequests)
        return t.errors.tooManyRequests();
    if (code >= firstServerError)
        return t.errors.serverUnavailable();
    return code < firstClientError ? t.errors.generic() : t.errors.invalidRequest();
}

} // namespace

QString appwriteErrorText(const ErrorPtr& error, const Translations& t) {
    if (const auto* refusal = errorAs<backend::AppwriteException>(error))
        return backendErrorText(*refusal, t);
    if (errorAs<net::NetError>(error) || errorAs<TimeoutException>(error) || looksLikeNetworkProblem(errorText(error)))
        return t.errors.secureConnection();
    return t.errors.generic();
}

bool backendAnswered(const ErrorPtr& error) {
    if (errorAs<backend::FormatException>(error))
        return true;
    const auto* answer = errorAs<backend::AppwriteException>(error);
    return answer && (answer->code() || !looksLikeNetworkProblem(answer->message()));
}

} // namespace zz
