/// The entry point of the chat client: one object per shown chat, and the operations on the stored identity.
#pragma once

#include "helpdesk_sdk/chatwoot_callbacks.h"
#include "helpdesk_sdk/diagnostics.h"
#include "helpdesk_sdk/remote/chat_server.h"

namespace zz::helpdesk {

class BoxStore;
class ChatwootRepository;

/// What the app gives to the library.
struct ChatEnvironment {
    ChatServer server;
    std::shared_ptr<BoxStore> store;
    Diagnostics diagnostics = {};
};

struct ChatwootParameters {
    bool isPersistenceEnabled = true;
    QString clientInstanceKey;
};

struct PersistedConversationInfo {
    QString contactIdentifier;
    qint64 conversationId = 0;

    bool operator==(const PersistedConversationInfo&) const = default;
};

/// The conversation of the highest id in the server's list, skipping elements that do not read; none for an empty
/// list or null. Throws `FormatException` for anything else.
std::optional<ChatwootConversation> newestConversation(const Json& list);

class ChatwootClient {
public:
    /// Fails only when the store cannot be opened. The client is handed out while it still initialises.
    static Task<std::shared_ptr<ChatwootClient>> create(ChatEnvironment environment, ChatwootCallbacks callbacks,
                                                        std::optional<ChatwootUser> user);

    /// With persistence, the store must be open.
    ChatwootClient(const ChatEnvironment& environment, const ChatwootParameters& parameters,
                   ChatwootCallbacks callbacks, std::optional<ChatwootUser> user);
    ~ChatwootClient() { dispose(); }
    Q_DISABLE_COPY_MOVE(ChatwootClient)

    // Results and `ChatwootClientException`s arrive through the callbacks; any other error fails the task.
    /// First the stored messages, then the server's.
    Task<> loadMessages();
    Task<> sendMessage(QString content, QString echoId);
    Task<> sendMessageWithAttachments(QString echoId, QStringList filePaths);

    /// No callback runs after this, and the cable closes. Sends that are under way still finish and are stored.
    void dispose();

    /// Empties the store for every user.
    static Task<> clearAllData(ChatEnvironment environment);

    /// What a user's records are filed under. An anonymous chat has a key of its own.
    static QString getClientInstanceKey(const ChatServer& server, const std::optional<QString>& userIdentifier);
    static Task<std::optional<PersistedConversationInfo>>
    getPersistedConversationInfo(ChatEnvironment environment, std::optional<QString> userIdentifier);
    /// Fetches the contact and its newest conversation and stores them for the user. False when the server has none or
    /// cannot be asked; fails only when storing does.
    static Task<bool> restorePersistedConversation(ChatEnvironment environment, QString contactIdentifier,
                                                   QString userIdentifier);

private:
    std::shared_ptr<ChatwootRepository> repository_;
    Diagnostics diagnostics_;
};

} // namespace zz::helpdesk
