#include "helpdesk_sdk/remote/client_service.h"

#include "helpdesk_sdk/remote/multipart.h"

namespace zz::helpdesk {
namespace {

using enum ChatwootClientExceptionType;

const QString contactPath = chatContactPath(inboxPlaceholder, contactPlaceholder);
const QString conversationsPath = chatConversationsPath(inboxPlaceholder, contactPlaceholder);
const QString messagesPath = chatMessagesPath(inboxPlaceholder, contactPlaceholder, conversationPlaceholder);

} // namespace

ChatwootClientService::ChatwootClientService(ChatServer server, std::shared_ptr<LocalStorage> storage)
    : server_(std::move(server)), storage_(std::move(storage)), interceptor_(server_, storage_) {}

Task<ChatwootContact> ChatwootClientService::getContact() {
    co_return co_await readReply(co_await get(getContactFailed, contactPath), ChatwootContact::fromJson);
}

Task<QList<ChatwootConversation>> ChatwootClientService::getConversations() {
    co_return co_await readReply(co_await get(getConversationFailed, conversationsPath),
                                 recordsFromJson<ChatwootConversation>);
}

Task<QList<ChatwootMessage>> ChatwootClientService::getAllMessages() {
    co_return co_await readReply(co_await get(getMessagesFailed, messagesPath), recordsFromJson<ChatwootMessage>);
}

Task<ChatwootMessage> ChatwootClientService::createMessage(ChatwootNewMessageRequest request) {
    return postMessage("application/json", dumpJson(request.toJson()), storage_->generation());
}

Task<ChatwootMessage> ChatwootClientService::createMessageWithAttachments(ChatwootNewMessageRequest request,
                                                                          QStringList filePaths) {
    const int generation = storage_->generation();
    const MultipartForm form =
        co_await runInBackground([request, filePaths] { return messageForm(request, filePaths); });
    co_return co_await postMessage(form.contentType, form.body, generation);
}

Task<QByteArray> ChatwootClientService::get(ChatwootClientExceptionType failure, const QString& path) {
    return call(failure, {.path = path}, storage_->generation());
}

Task<ChatwootMessage> ChatwootClientService::postMessage(QString contentType, QByteArray body, int generation) {
    const ChatRequest request{.method = "POST", .path = messagesPath, .contentType = contentType, .body = body};
    co_return co_await readReply(co_await call(sendMessageFailed, request, generation), ChatwootMessage::fromJson);
}

Task<QByteArray> ChatwootClientService::call(ChatwootClientExceptionType failure, ChatRequest request, int generation) {
    try {
        co_return co_await server_.send(co_await interceptor_.onRequest(std::move(request), generation));
    } catch (...) {
        throw failureOf(failure, std::current_exception());
    }
}

} // namespace zz::helpdesk
