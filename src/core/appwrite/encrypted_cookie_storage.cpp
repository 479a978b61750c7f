#include "core/appwrite/encrypted_cookie_storage.h"

#include "async/background.h"
#include "platform/files.h"

namespace zz {

using auth::AuthEntries;

template <class F> auto EncryptedCookieStorage::enqueue(F operation) {
    return queue_.add([entries = entries_, operation] { return runInBackground([=] { return operation(entries); }); });
}

Task<> EncryptedCookieStorage::init() {
    return enqueue([](const AuthEntries& entries) { platform::createFolders(entries.folder()); });
}

Task<std::optional<QString>> EncryptedCookieStorage::read(QString key) {
    return enqueue([key](const AuthEntries& entries) { return entries.read(key); });
}

Task<> EncryptedCookieStorage::write(QString key, QString value) {
    return enqueue([key, value](const AuthEntries& entries) { entries.write(key, value); });
}

Task<> EncryptedCookieStorage::delete_(QString key) {
    return enqueue([key](const AuthEntries& entries) { entries.remove(key); });
}

} // namespace zz
