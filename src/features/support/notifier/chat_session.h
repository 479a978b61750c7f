/// One shown chat: its client and its messages. Destroying it disposes the client; sends under way still finish.
#pragma once

#include "features/support/model/chat_timeline.h"
#include "helpdesk_sdk/chatwoot_client.h"

namespace zz {

class ChatSession : public Guarded {
public:
    /// None of them may destroy the session before it returns.
    struct Listener {
        std::function<void()> onChanged;
        std::function<void()> onResolved;
        std::function<void(const helpdesk::ChatwootClientException&)> onError;
    };

    ChatSession(helpdesk::ChatEnvironment chat, std::optional<helpdesk::ChatwootUser> user, Listener listener);

    bool hasClient() const { return client_ != nullptr; }
    /// Newest first.
    const QList<ChatMessage>& messages() const { return timeline_.messages(); }

    void sendText(const QString& text);
    void sendFile(const QString& path, qint64 size);
    /// Does nothing unless the message has failed.
    void resend(const ChatMessage& message);
    /// Shows a message that the server knows nothing of.
    void addNotice(const QString& text, ChatAuthor author);

private:
    Task<> start(std::optional<helpdesk::ChatwootUser> user);
    helpdesk::ChatwootCallbacks callbacks();
    Task<> transmit(ChatMessage message);
    void add(ChatMessage message);
    void setStatus(const QString& id, ChatMessage::Status status);
    void fail(const helpdesk::ChatwootClientException& error);
    qint64 now() const;

    helpdesk::ChatEnvironment chat_;
    Listener listener_;
    ChatTimeline timeline_;
    std::shared_ptr<helpdesk::ChatwootClient> client_;
};

} // namespace zz
