#include "helpdesk_sdk/store/local_storage.h"

#include "helpdesk_sdk/store/memory_daos.h"
#include "helpdesk_sdk/store/persisted_daos.h"

namespace zz::helpdesk {

Task<> LocalStorage::openDB(std::shared_ptr<BoxStore> store) {
    co_await store->open();
}

LocalStorage::LocalStorage()
    : userDao(std::make_unique<NonPersistedChatwootUserDao>()),
      conversationDao(std::make_unique<NonPersistedChatwootConversationDao>()),
      contactDao(std::make_unique<NonPersistedChatwootContactDao>()),
      messagesDao(std::make_unique<NonPersistedChatwootMessagesDao>()) {}

LocalStorage::LocalStorage(std::shared_ptr<BoxStore> store, const QString& clientInstanceKey)
    : userDao(std::make_unique<PersistedChatwootUserDao>(store, clientInstanceKey)),
      conversationDao(std::make_unique<PersistedChatwootConversationDao>(store, clientInstanceKey)),
      contactDao(std::make_unique<PersistedChatwootContactDao>(store, clientInstanceKey)),
      messagesDao(std::make_unique<PersistedChatwootMessagesDao>(store, clientInstanceKey)), store_(std::move(store)) {}

Task<> LocalStorage::clearAll() {
    if (store_)
        store_->beginGeneration();
    // All in one turn, so that nobody sees a half-empty store.
    const std::array writes{conversationDao->clearAll(), contactDao->clearAll(), messagesDao->clearAll(),
                            userDao->clearAll()};
    for (const Task<>& write : writes)
        co_await write;
}

void LocalStorage::dispose() {
    userDao->onDispose();
    conversationDao->onDispose();
    contactDao->onDispose();
    messagesDao->onDispose();
}

int LocalStorage::generation() const {
    return store_ ? store_->generation() : 0;
}

} // namespace zz::helpdesk
