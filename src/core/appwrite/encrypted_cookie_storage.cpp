#include "core/appwrite/encrypted_cookie_storage.h"

#include "async/background.h"
#include "core/logger/logger.h"
#include "platform/files.h"

#include <QFileInfo>

namespace zz {

using auth::AuthEntries;

EncryptedCookieStorage::EncryptedCookieStorage(QString folder, QByteArrayView masterKey)
    : entries_(std::move(folder), masterKey),
      gate_("auth storage", [](const QString& warning) { Logger("authStorage").warning(warning); }) {}

template <class F> auto EncryptedCookieStorage::enqueue(F operation) {
    return queue_.add([entries = entries_, operation] { return runInBackground([=] { return operation(entries); }); });
}

Task<> EncryptedCookieStorage::flush() {
    return queue_.add([] { return completed(); });
}

Task<> EncryptedCookieStorage::close() {
    gate_.close();
    return flush();
}

Task<> EncryptedCookieStorage::init() {
    if (const ErrorPtr refused = gate_.refusal("to create its folder"))
        return failed(refused);
    return enqueue([](const AuthEntries& entries) { platform::createFolders(entries.folder()); });
}

Task<std::optional<QString>> EncryptedCookieStorage::read(QString key) {
    return enqueue([key](const AuthEntries& entries) { return entries.read(key); });
}

Task<> EncryptedCookieStorage::write(QString key, QString value) {
    if (const ErrorPtr refused = gate_.refusal("a write of an entry"))
        return failed(refused);
    return enqueue([key, value](const AuthEntries& entries) { entries.write(key, value); });
}

Task<> EncryptedCookieStorage::writeFile(QString path, QByteArray content) {
    if (const ErrorPtr refused = gate_.refusal("a write of " + QFileInfo(path).fileName()))
        return failed(refused);
    return enqueue([path, content](const AuthEntries&) { platform::writeFileAtomically(path, content); });
}

Task<> EncryptedCookieStorage::delete_(QString key) {
    return enqueue([key](const AuthEntries& entries) { entries.remove(key); });
}

Task<> EncryptedCookieStorage::changeEach(Change change) {
    if (const ErrorPtr refused = gate_.refusal("a change of every entry"))
        return failed(refused);
    return enqueue([change](const AuthEntries& entries) { entries.changeEach(change); });
}

} // namespace zz
