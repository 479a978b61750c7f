#include "helpdesk_sdk/remote/api_interceptor.h"

namespace zz::helpdesk {
namespace {

ChatwootClientException noContact() {
    return {"no persisted contact: contact and conversation are created lazily when the first message is sent",
            ChatwootClientExceptionType::getContactFailed};
}

ChatwootClientException noConversation() {
    return {"no persisted conversation: conversation is created lazily when the first message is sent",
            ChatwootClientExceptionType::getConversationFailed};
}

} // namespace

ChatwootClientApiInterceptor::ChatwootClientApiInterceptor(const ChatServer& server,
                                                           std::shared_ptr<LocalStorage> storage)
    : inboxIdentifier_(server.inboxIdentifier()), storage_(std::move(storage)), authService_(server) {}

Task<ChatRequest> ChatwootClientApiInterceptor::onRequest(ChatRequest request, int generation) {
    return requestLock_.add([this, lives = Guard(this), request = std::move(request), generation] {
        return lives ? prepare(request, generation) : failed<ChatRequest>(Cancelled());
    });
}

Task<ChatRequest> ChatwootClientApiInterceptor::prepare(ChatRequest request, int generation) {
    requireGeneration(generation);
    const bool isMessagePost = request.method.toUpper() == "POST" && request.path.endsWith("/messages");

    if (isMessagePost && !storage_->contactDao->getContact())
        co_await createContact(generation);
    const auto contact = storage_->contactDao->getContact();
    if (!contact)
        throw noContact();
    request.path.replace(inboxPlaceholder, inboxIdentifier_)
        .replace(contactPlaceholder, contactSegment(contact->sourceId));
    if (!request.path.contains(conversationPlaceholder))
        co_return request;

    if (isMessagePost && !storage_->conversationDao->getConversation())
        co_await createConversation(*contact->sourceId, generation);
    const auto conversation = storage_->conversationDao->getConversation();
    if (!conversation)
        throw noConversation();
    request.path.replace(conversationPlaceholder, QString::number(conversation->id));
    co_return request;
}

// A client that was closed in the middle of its first send may be creating these too. The first one stored stays, or
// the messages sent to it would be out of reach.

Task<> ChatwootClientApiInterceptor::createContact(int generation) {
    const ChatwootContact contact = co_await authService_.createNewContact(storage_->userDao->getUser());
    requireGeneration(generation);
    // A stored contact that no path can name would fail every later send.
    contactSegment(contact.sourceId);
    if (!storage_->contactDao->getContact())
        co_await storage_->contactDao->saveContact(contact);
}

Task<> ChatwootClientApiInterceptor::createConversation(QString contactIdentifier, int generation) {
    const ChatwootConversation conversation = co_await authService_.createNewConversation(contactIdentifier);
    requireGeneration(generation);
    if (!storage_->conversationDao->getConversation())
        co_await storage_->conversationDao->saveConversation(conversation);
}

void ChatwootClientApiInterceptor::requireGeneration(int generation) const {
    if (storage_->generation() != generation)
        throw Error("the chat store was cleared meanwhile");
}

} // namespace zz::helpdesk
