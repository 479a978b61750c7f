#include "core/appwrite/encrypted_cookie_storage.h"

#include "async/background.h"
#include "async/gated_change.h"
#include "core/logger/logger.h"
#include "platform/files.h"

#include <QFileInfo>

namespace zz {

using auth::AuthEntries;

EncryptedCookieStorage::EncryptedCookieStorage(QString folder, QByteArrayView masterKey,
                                               std::shared_ptr<StoreGate> gate)
    : gate_(gate ? std::move(gate)
                 : std::make_shared<StoreGate>("auth storage",
                                               [](const QString& warning) { Logger("authStorage").warning(warning); })),
      entries_(std::move(folder), masterKey, gate_) {}

template <class F> auto EncryptedCookieStorage::enqueue(F operation) {
    return queue_.add([entries = entries_, operation] { return runInBackground([=] { return operation(entries); }); });
}

template <class F> Task<> EncryptedCookieStorage::enqueueChange(QString what, F operation) {
    return addGatedChange(queue_, gate_, std::move(what), [entries = entries_, operation] { operation(entries); });
}

Task<> EncryptedCookieStorage::flush() {
    return queue_.add([] { return completed(); });
}

Task<> EncryptedCookieStorage::close() {
    gate_->close();
    return flush();
}

Task<> EncryptedCookieStorage::init() {
    return enqueueChange("to create its folder", [gate = gate_](const AuthEntries& entries) {
        // A wipe may have begun since the turn came.
        gate->requireOpen();
        platform::createFolders(entries.folder());
    });
}

Task<std::optional<QString>> EncryptedCookieStorage::read(QString key) {
    return enqueue([key](const AuthEntries& entries) { return entries.read(key); });
}

Task<> EncryptedCookieStorage::write(QString key, QString value) {
    return enqueueChange("a write of an entry",
                         [key, value](const AuthEntries& entries) { entries.write(key, value); });
}

Task<> EncryptedCookieStorage::writeFile(QString path, QByteArray content) {
    return enqueueChange("a write of " + QFileInfo(path).fileName(), [path, content, gate = gate_](const AuthEntries&) {
        platform::writeFileAtomically(path, content, platform::FileAccess::inherited, platform::RefusedRename::fail,
                                      gate.get());
    });
}

Task<> EncryptedCookieStorage::delete_(QString key) {
    return enqueue([key](const AuthEntries& entries) { entries.remove(key); });
}

Task<> EncryptedCookieStorage::changeEach(Change change) {
    return enqueueChange("a change of every entry",
                         [change](const AuthEntries& entries) { entries.changeEach(change); });
}

} // namespace zz
