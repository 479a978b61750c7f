#include "helpdesk_sdk/store/box_store.h"

namespace zz::helpdesk {

BoxStore::BoxStore(QString folder, BoxProtection protection, Diagnostics diagnostics)
    : folder_(std::make_shared<BoxFolder>(std::move(folder), std::move(protection), std::move(diagnostics))) {}

Task<> BoxStore::flush() {
    return folder_->writes.add([] { return completed(); });
}

Task<> BoxStore::close() {
    beginGeneration();
    folder_->gate->close();
    return flush();
}

Task<> BoxStore::open() {
    if (!opening_ || opening_->error())
        opening_ = loadAll();
    return *opening_;
}

Task<> BoxStore::loadAll() {
    const std::array boxes{&contacts, &instanceToContact, &conversations, &instanceToConversation,
                           &messages, &messageToInstance, &users,         &instanceToUser};
    for (Box* box : boxes)
        co_await box->load();
}

} // namespace zz::helpdesk
