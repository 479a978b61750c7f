/// Fills the stored identifiers into a request's path. The contact and the conversation are created here, and only
/// for a message post: merely opening the chat tells the server nothing.
#pragma once

#include "async/serial_queue.h"
#include "helpdesk_sdk/remote/auth_service.h"
#include "helpdesk_sdk/store/local_storage.h"

namespace zz::helpdesk {

inline constexpr QLatin1String inboxPlaceholder("{INBOX_IDENTIFIER}");
inline constexpr QLatin1String contactPlaceholder("{CONTACT_IDENTIFIER}");
inline constexpr QLatin1String conversationPlaceholder("{CONVERSATION_IDENTIFIER}");

class ChatwootClientApiInterceptor : public Guarded {
public:
    ChatwootClientApiInterceptor(const ChatServer& server, std::shared_ptr<LocalStorage> storage);

    /// The path may hold the three placeholders above. Requests are prepared one at a time, so two first messages
    /// create one contact. `generation` is the storage's when the operation began: if it was cleared since, the
    /// request fails and nothing is stored.
    Task<ChatRequest> onRequest(ChatRequest request, int generation);

private:
    Task<ChatRequest> prepare(ChatRequest request, int generation);
    Task<> createContact(int generation);
    Task<> createConversation(QString contactIdentifier, int generation);
    void requireGeneration(int generation) const;

    QString inboxIdentifier_;
    std::shared_ptr<LocalStorage> storage_;
    ChatwootClientAuthService authService_;
    SerialQueue requestLock_;
};

} // namespace zz::helpdesk
