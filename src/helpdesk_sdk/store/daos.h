/// Access to what one client instance has stored, one interface per kind of record. A change shows in the getters at
/// once; its task tells when it is on disk. `clearAll` removes the records of every instance.
#pragma once

#include "async/task.h"
#include "helpdesk_sdk/model/records.h"

namespace zz::helpdesk {

class ChatwootDao {
public:
    virtual ~ChatwootDao() = default;

    virtual Task<> clearAll() = 0;
    virtual void onDispose() {}
};

class ChatwootContactDao : public ChatwootDao {
public:
    virtual std::optional<ChatwootContact> getContact() const = 0;
    virtual Task<> saveContact(ChatwootContact contact) = 0;
};

class ChatwootConversationDao : public ChatwootDao {
public:
    virtual std::optional<ChatwootConversation> getConversation() const = 0;
    virtual Task<> saveConversation(ChatwootConversation conversation) = 0;
    virtual Task<> deleteConversation() = 0;
};

class ChatwootMessagesDao : public ChatwootDao {
public:
    /// Newest first.
    virtual QList<ChatwootMessage> getMessages() const = 0;
    /// Replaces stored messages of the same ids, whichever instance they belonged to.
    virtual Task<> saveAllMessages(QList<ChatwootMessage> messages) = 0;
    Task<> saveMessage(ChatwootMessage message) { return saveAllMessages({std::move(message)}); }
    virtual Task<> clear() = 0;
};

class ChatwootUserDao : public ChatwootDao {
public:
    virtual std::optional<ChatwootUser> getUser() const = 0;
    virtual Task<> saveUser(ChatwootUser user) = 0;
};

} // namespace zz::helpdesk
