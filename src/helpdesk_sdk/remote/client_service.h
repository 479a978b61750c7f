/// The REST calls of one client instance, for its stored contact and conversation.
#pragma once

#include "helpdesk_sdk/remote/api_interceptor.h"

namespace zz::helpdesk {

/// A call that the network, the server or the preparation refuses fails with `ChatwootClientException`. A malformed
/// reply and a file that cannot be read fail it with their own errors. There are no time-outs.
class ChatwootClientService : public Guarded {
public:
    ChatwootClientService(ChatServer server, std::shared_ptr<LocalStorage> storage);

    Task<ChatwootContact> getContact();
    Task<QList<ChatwootConversation>> getConversations();
    Task<QList<ChatwootMessage>> getAllMessages();
    Task<ChatwootMessage> createMessage(ChatwootNewMessageRequest request);
    Task<ChatwootMessage> createMessageWithAttachments(ChatwootNewMessageRequest request, QStringList filePaths);

private:
    Task<QByteArray> call(ChatwootClientExceptionType failure, ChatRequest request, int generation);
    Task<QByteArray> get(ChatwootClientExceptionType failure, const QString& path);
    Task<ChatwootMessage> postMessage(QString contentType, QByteArray body, int generation);

    ChatServer server_;
    std::shared_ptr<LocalStorage> storage_;
    ChatwootClientApiInterceptor interceptor_;
};

} // namespace zz::helpdesk
