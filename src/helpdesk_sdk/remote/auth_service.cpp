#include "helpdesk_sdk/remote/auth_service.h"

namespace zz::helpdesk {

ChatwootClientException failureOf(ChatwootClientExceptionType type, const ErrorPtr& error) {
    if (errorAs<Cancelled>(error))
        std::rethrow_exception(error);
    std::optional<int> status;
    if (const auto* refused = errorAs<HttpStatusException>(error))
        status = refused->status;
    else if (const auto* inner = errorAs<ChatwootClientException>(error))
        status = inner->status;
    return {errorText(error), type, status};
}

Task<ChatwootContact> ChatwootClientAuthService::createNewContact(std::optional<ChatwootUser> user) const {
    const auto reply = co_await attempt(server_.send({.method = "POST",
                                                      .path = server_.contactsPath(),
                                                      .contentType = user ? "application/json" : "",
                                                      .body = user ? dumpJson(user->toJson()) : QByteArray()}));
    if (!reply)
        throw failureOf(ChatwootClientExceptionType::createContactFailed, reply.error());
    co_return co_await readReply(*reply, ChatwootContact::fromJson);
}

Task<ChatwootConversation> ChatwootClientAuthService::createNewConversation(QString contactIdentifier) const {
    const auto reply =
        co_await attempt(server_.send({.method = "POST", .path = server_.conversationsPath(contactIdentifier)}));
    if (!reply)
        throw failureOf(ChatwootClientExceptionType::createConversationFailed, reply.error());
    co_return co_await readReply(*reply, ChatwootConversation::fromJson);
}

} // namespace zz::helpdesk
