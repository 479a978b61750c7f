#include "helpdesk_sdk/store/persisted_daos.h"

#include "base/encoding.h"
#include "helpdesk_sdk/store/record_layouts.h"

namespace zz::helpdesk {
namespace {

/// The writes of the two boxes of one change.
struct Writes {
    Task<> first = completed();
    Task<> second = completed();
};

Task<> finish(Writes writes) {
    co_await writes.first;
    co_await writes.second;
}

std::optional<QString> linkOf(const Box& links, const QString& instance) {
    const auto link = links.get(instance);
    return link ? asText(*link) : std::nullopt;
}

template <class Adapter, class Key> auto recordAt(const Box& records, const std::optional<Key>& key) {
    const auto stored = key ? records.get(*key) : nullptr;
    return stored ? std::optional(Adapter::read(*stored)) : std::nullopt;
}

/// A conversation carries its messages, so a long one takes milliseconds to read, and it is read before every request
/// and poll. Stored values never change in place, so the one read last is good for as long as it is the one stored.
/// All store work runs on one thread.
std::optional<ChatwootConversation> conversationAt(const Box& conversations, const std::optional<qint64>& id) {
    static std::shared_ptr<const Json> readFrom;
    static ChatwootConversation read;
    const auto stored = id ? conversations.get(*id) : nullptr;
    if (!stored)
        return std::nullopt;
    if (stored != readFrom) {
        read = ChatwootConversationAdapter::read(*stored);
        readFrom = stored;
    }
    return read;
}

} // namespace

std::optional<ChatwootContact> PersistedChatwootContactDao::getContact() const {
    return recordAt<ChatwootContactAdapter>(store_->contacts, linkOf(store_->instanceToContact, instance_));
}

Task<> PersistedChatwootContactDao::saveContact(ChatwootContact contact) {
    if (!contact.sourceId)
        return failed(Error("a contact without a source id cannot be stored"));
    return finish({store_->instanceToContact.put(instance_, *contact.sourceId),
                   store_->contacts.put(*contact.sourceId, ChatwootContactAdapter::write(contact))});
}

Task<> PersistedChatwootContactDao::clearAll() {
    return finish({store_->contacts.clear(), store_->instanceToContact.clear()});
}

std::optional<qint64> PersistedChatwootConversationDao::linkedId() const {
    return parseInteger(linkOf(store_->instanceToConversation, instance_).value_or(QString()));
}

std::optional<ChatwootConversation> PersistedChatwootConversationDao::getConversation() const {
    return conversationAt(store_->conversations, linkedId());
}

Task<> PersistedChatwootConversationDao::saveConversation(ChatwootConversation conversation) {
    return finish({store_->instanceToConversation.put(instance_, QString::number(conversation.id)),
                   store_->conversations.put(conversation.id, ChatwootConversationAdapter::write(conversation))});
}

Task<> PersistedChatwootConversationDao::deleteConversation() {
    if (!store_->instanceToConversation.get(instance_))
        return completed();
    const auto id = linkedId();
    return finish(
        {store_->instanceToConversation.remove(instance_), id ? store_->conversations.remove(*id) : completed()});
}

Task<> PersistedChatwootConversationDao::clearAll() {
    return finish({store_->conversations.clear(), store_->instanceToConversation.clear()});
}

QList<BoxKey> PersistedChatwootMessagesDao::ownIds() const {
    const Json own = instance_;
    const Box::Entries& owners = store_->messageToInstance.entries();
    QList<BoxKey> ids;
    for (auto owner = owners.begin(); owner != owners.end(); ++owner) {
        if (**owner == own)
            ids.append(owner.key());
    }
    return ids;
}

QList<ChatwootMessage> PersistedChatwootMessagesDao::getMessages() const {
    QList<ChatwootMessage> messages;
    for (const BoxKey& id : ownIds()) {
        if (const auto stored = store_->messages.get(id))
            messages.append(ChatwootMessageAdapter::read(*stored));
    }
    // Times have whole seconds, so the id decides within one.
    std::ranges::sort(messages, [](const ChatwootMessage& a, const ChatwootMessage& b) {
        return std::tie(a.createdAt, a.id) > std::tie(b.createdAt, b.id);
    });
    return messages;
}

Task<> PersistedChatwootMessagesDao::saveAllMessages(QList<ChatwootMessage> messages) {
    Writes writes;
    for (const ChatwootMessage& message : std::as_const(messages)) {
        writes = {store_->messages.put(message.id, ChatwootMessageAdapter::write(message)),
                  store_->messageToInstance.put(message.id, instance_)};
    }
    store_->diagnostics().note("saved");
    return finish(writes);
}

Task<> PersistedChatwootMessagesDao::clear() {
    Writes writes;
    for (const BoxKey& id : ownIds())
        writes = {store_->messages.remove(id), store_->messageToInstance.remove(id)};
    return finish(writes);
}

Task<> PersistedChatwootMessagesDao::clearAll() {
    return finish({store_->messages.clear(), store_->messageToInstance.clear()});
}

std::optional<ChatwootUser> PersistedChatwootUserDao::getUser() const {
    return recordAt<ChatwootUserAdapter>(store_->users, linkOf(store_->instanceToUser, instance_));
}

Task<> PersistedChatwootUserDao::saveUser(ChatwootUser user) {
    if (!user.identifier)
        return failed(Error("a user without an identifier cannot be stored"));
    return finish({store_->instanceToUser.put(instance_, *user.identifier),
                   store_->users.put(*user.identifier, ChatwootUserAdapter::write(user))});
}

Task<> PersistedChatwootUserDao::clearAll() {
    return finish({store_->users.clear(), store_->instanceToUser.clear()});
}

} // namespace zz::helpdesk
