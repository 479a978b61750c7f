/// How a call to the chat server fails.
#pragma once

#include "base/error.h"

#include <optional>

namespace zz::helpdesk {

enum class ChatwootClientExceptionType {
    getContactFailed,
    getConversationFailed,
    getMessagesFailed,
    sendMessageFailed,
    createContactFailed,
    createConversationFailed,
    createClientFailed,
};

/// Such as "ChatwootClientExceptionType.SEND_MESSAGE_FAILED".
QString textOf(ChatwootClientExceptionType type);

/// Its message never holds a URL, since that holds the contact's identifier.
class ChatwootClientException : public Error {
public:
    ChatwootClientException(QString message, ChatwootClientExceptionType type, std::optional<int> status = {})
        : Error(std::move(message)), type(type), status(status) {}

    ChatwootClientExceptionType type;
    /// The HTTP status, if the server answered with an error.
    std::optional<int> status;
    /// That of the message whose send failed.
    std::optional<QString> echoId;
};

} // namespace zz::helpdesk
