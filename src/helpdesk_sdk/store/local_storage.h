/// Everything that one client instance has stored.
#pragma once

#include "helpdesk_sdk/store/daos.h"

namespace zz::helpdesk {

class BoxStore;

class LocalStorage {
public:
    /// Must have ended before a persisted storage is made. May run any number of times.
    static Task<> openDB(std::shared_ptr<BoxStore> store);

    /// Memory only.
    LocalStorage();
    LocalStorage(std::shared_ptr<BoxStore> store, const QString& clientInstanceKey);

    /// Removes the data of every instance.
    Task<> clearAll();
    void dispose();

    /// Changes with each `clearAll`, by whichever instance.
    int generation() const;

    const std::unique_ptr<ChatwootUserDao> userDao;
    const std::unique_ptr<ChatwootConversationDao> conversationDao;
    const std::unique_ptr<ChatwootContactDao> contactDao;
    const std::unique_ptr<ChatwootMessagesDao> messagesDao;

private:
    std::shared_ptr<BoxStore> store_;
};

} // namespace zz::helpdesk
