/// One client instance at work: it joins the store, the REST calls and the cable, and reports through the callbacks.
#pragma once

#include "helpdesk_sdk/chatwoot_callbacks.h"
#include "helpdesk_sdk/remote/cable.h"
#include "helpdesk_sdk/remote/client_service.h"

namespace zz::helpdesk {

/// Held by a `shared_ptr`, and by each of its running operations: a send and its writes go on after `dispose`.
/// A `ChatwootClientException` goes to `onError`; any other error fails the operation's task.
class ChatwootRepository : public std::enable_shared_from_this<ChatwootRepository> {
public:
    ChatwootRepository(ChatServer server, std::shared_ptr<LocalStorage> storage, ChatwootCallbacks callbacks,
                       Diagnostics diagnostics);

    /// Stores the user, refreshes the stored contact and conversation, and opens the cable.
    Task<> initialize(std::optional<ChatwootUser> user);
    void getPersistedMessages();
    Task<> getMessages();
    Task<> sendMessage(ChatwootNewMessageRequest request);
    Task<> sendMessageWithAttachments(ChatwootNewMessageRequest request, QStringList filePaths);

    /// Does nothing without a stored token, a second time, or after `dispose`.
    void listenForEvents();
    void sendAction(ChatwootActionType action = ChatwootActionType::updatePresence);

    /// Silences the callbacks and closes the cable.
    void dispose();

private:
    Task<> refreshIdentity(int generation);
    Task<> completeSend(Task<ChatwootMessage> posting, QString echoId);
    /// Whether the store was not cleared since `generation`, and still holds that conversation.
    bool stillHolds(std::optional<qint64> conversationId, int generation) const;
    std::optional<qint64> storedConversationId() const;
    /// For a write on which nothing depends: its failure is only reported.
    Task<> reportingFailure(Task<> write) const;

    void handleEvent(const ChatwootEvent& event);
    void handleSignal(ChatwootEventType type);
    bool handleMessageEvent(const ChatwootEventMessage& message, const QString& name);
    ChatwootMessage storePushed(const ChatwootEventMessageData& data);
    bool handleStatusChange(const ChatwootEventMessageData& data);

    ChatServer server_;
    std::shared_ptr<LocalStorage> storage_;
    ChatwootClientService service_;
    ChatwootCallbacks callbacks_;
    Diagnostics diagnostics_;
    std::unique_ptr<Cable> cable_;
    int cableGeneration_ = 0;
    Timer presenceTimer_;
    bool disposed_ = false;
};

} // namespace zz::helpdesk
