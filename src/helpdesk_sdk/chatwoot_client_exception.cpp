#include "helpdesk_sdk/chatwoot_client_exception.h"

namespace zz::helpdesk {

QString textOf(ChatwootClientExceptionType type) {
    static constexpr std::array names{"GET_CONTACT_FAILED",  "GET_CONVERSATION_FAILED", "GET_MESSAGES_FAILED",
                                      "SEND_MESSAGE_FAILED", "CREATE_CONTACT_FAILED",   "CREATE_CONVERSATION_FAILED",
                                      "CREATE_CLIENT_FAILED"};
    return QString("ChatwootClientExceptionType.") + names.at(size_t(type));
}

} // namespace zz::helpdesk
