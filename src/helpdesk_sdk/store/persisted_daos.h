/// The DAOs on the boxes. Each kind has a box of records and a box that links them to client instances.
#pragma once

#include "helpdesk_sdk/store/box_store.h"
#include "helpdesk_sdk/store/daos.h"

namespace zz::helpdesk {

template <class Dao> class PersistedDao : public Dao {
public:
    /// `store` must be open.
    PersistedDao(std::shared_ptr<BoxStore> store, QString clientInstanceKey)
        : store_(std::move(store)), instance_(std::move(clientInstanceKey)) {}

protected:
    std::shared_ptr<BoxStore> store_;
    QString instance_;
};

class PersistedChatwootContactDao : public PersistedDao<ChatwootContactDao> {
public:
    using PersistedDao::PersistedDao;

    std::optional<ChatwootContact> getContact() const override;
    /// Fails, and writes nothing, for a contact without a source id.
    Task<> saveContact(ChatwootContact contact) override;
    Task<> clearAll() override;
};

class PersistedChatwootConversationDao : public PersistedDao<ChatwootConversationDao> {
public:
    using PersistedDao::PersistedDao;

    std::optional<ChatwootConversation> getConversation() const override;
    Task<> saveConversation(ChatwootConversation conversation) override;
    Task<> deleteConversation() override;
    Task<> clearAll() override;

private:
    std::optional<qint64> linkedId() const;
};

class PersistedChatwootMessagesDao : public PersistedDao<ChatwootMessagesDao> {
public:
    using PersistedDao::PersistedDao;

    QList<ChatwootMessage> getMessages() const override;
    Task<> saveAllMessages(QList<ChatwootMessage> messages) override;
    Task<> clear() override;
    Task<> clearAll() override;

private:
    QList<BoxKey> ownIds() const;
};

class PersistedChatwootUserDao : public PersistedDao<ChatwootUserDao> {
public:
    using PersistedDao::PersistedDao;

    std::optional<ChatwootUser> getUser() const override;
    /// Fails, and writes nothing, for a user without an identifier.
    Task<> saveUser(ChatwootUser user) override;
    Task<> clearAll() override;
};

} // namespace zz::helpdesk
