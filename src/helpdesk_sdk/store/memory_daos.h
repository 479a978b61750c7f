/// The DAOs of a client without persistence: nothing reaches the disk.
#pragma once

#include "helpdesk_sdk/store/daos.h"

#include <QMap>

namespace zz::helpdesk {

template <class Dao, class Content> class MemoryDao : public Dao {
public:
    Task<> clearAll() override { return keep({}); }
    void onDispose() override { content_ = {}; }

protected:
    Task<> keep(Content content) {
        content_ = std::move(content);
        return completed();
    }

    Content content_;
};

class NonPersistedChatwootContactDao : public MemoryDao<ChatwootContactDao, std::optional<ChatwootContact>> {
public:
    std::optional<ChatwootContact> getContact() const override { return content_; }
    Task<> saveContact(ChatwootContact contact) override { return keep(std::move(contact)); }
};

class NonPersistedChatwootConversationDao
    : public MemoryDao<ChatwootConversationDao, std::optional<ChatwootConversation>> {
public:
    std::optional<ChatwootConversation> getConversation() const override { return content_; }
    Task<> saveConversation(ChatwootConversation conversation) override { return keep(std::move(conversation)); }
    Task<> deleteConversation() override { return clearAll(); }
};

class NonPersistedChatwootMessagesDao : public MemoryDao<ChatwootMessagesDao, QMap<qint64, ChatwootMessage>> {
public:
    QList<ChatwootMessage> getMessages() const override {
        QList<ChatwootMessage> messages = content_.values();
        std::ranges::reverse(messages);
        return messages;
    }
    Task<> saveAllMessages(QList<ChatwootMessage> messages) override {
        for (const ChatwootMessage& message : messages)
            content_.insert(message.id, message);
        return completed();
    }
    Task<> clear() override { return clearAll(); }
};

class NonPersistedChatwootUserDao : public MemoryDao<ChatwootUserDao, std::optional<ChatwootUser>> {
public:
    std::optional<ChatwootUser> getUser() const override { return content_; }
    Task<> saveUser(ChatwootUser user) override { return keep(std::move(user)); }
};

} // namespace zz::helpdesk
