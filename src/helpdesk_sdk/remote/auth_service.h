/// Creating the contact and the conversation.
#pragma once

#include "helpdesk_sdk/chatwoot_client_exception.h"
#include "helpdesk_sdk/model/records.h"
#include "helpdesk_sdk/remote/chat_server.h"

namespace zz::helpdesk {

/// The error of a request, or of its preparation, as a failure of the operation `type`. Rethrows a `Cancelled`: work
/// that was stopped fails no callback.
ChatwootClientException failureOf(ChatwootClientExceptionType type, const ErrorPtr& error);

/// Both fail with `ChatwootClientException`, or with `FormatException` for a malformed reply.
class ChatwootClientAuthService {
public:
    explicit ChatwootClientAuthService(ChatServer server) : server_(std::move(server)) {}

    Task<ChatwootContact> createNewContact(std::optional<ChatwootUser> user) const;
    Task<ChatwootConversation> createNewConversation(QString contactIdentifier) const;

private:
    ChatServer server_;
};

} // namespace zz::helpdesk
