/// The eight boxes of the chat. They are all that the clients of a process share, so keep one store per folder.
#pragma once

#include "helpdesk_sdk/store/box.h"

namespace zz::helpdesk {

class BoxStore : public Guarded {
    std::shared_ptr<BoxFolder> folder_;

public:
    BoxStore(QString folder, BoxProtection protection, Diagnostics diagnostics = {});

    /// Loads the boxes once; after a failure the next call tries again.
    Task<> open();
    const Diagnostics& diagnostics() const { return folder_->diagnostics; }

    /// Goes up whenever the store is emptied. Work that began under another number must write nothing back.
    int generation() const { return generation_; }
    void beginGeneration() { ++generation_; }

    /// Ends when the writes of every change made so far have, as before the process ends.
    Task<> flush();

    /// For a wipe of the app's data, before it deletes the folder: work under way writes nothing back, and every later
    /// change of a box fails with `StoreClosedException`, after a warning. Ends when the write that was running has.
    Task<> close();
    bool isClosed() const { return folder_->gate->isClosed(); }

    Box contacts{folder_, "ChatwootContactBoxNames.CONTACTS"};
    Box instanceToContact{folder_, "ChatwootContactBoxNames.CLIENT_INSTANCE_TO_CONTACTS"};
    Box conversations{folder_, "ChatwootConversationBoxNames.CONVERSATIONS"};
    Box instanceToConversation{folder_, "ChatwootConversationBoxNames.CLIENT_INSTANCE_TO_CONVERSATIONS"};
    Box messages{folder_, "ChatwootMessagesBoxNames.MESSAGES"};
    Box messageToInstance{folder_, "ChatwootMessagesBoxNames.MESSAGES_TO_CLIENT_INSTANCE_KEY"};
    Box users{folder_, "ChatwootUserBoxNames.USERS"};
    Box instanceToUser{folder_, "ChatwootUserBoxNames.CLIENT_INSTANCE_TO_USER"};

private:
    Task<> loadAll();

    std::optional<Task<>> opening_;
    int generation_ = 0;
};

} // namespace zz::helpdesk
