/// Texts by key in the auth folder, each encrypted under the master key: the cookie jar and the WireGuard credentials.
#pragma once

#include "async/serial_queue.h"
#include "backend_sdk/cookie_storage.h"
#include "base/store_gate.h"
#include "core/appwrite/auth/auth_entries.h"

namespace zz {

/// Operations run off the UI thread, one at a time in the order of the calls.
class EncryptedCookieStorage final : public backend::CookieStorage {
public:
    /// Closed with `gate`, when one is given: the install's, which writes into the same folder.
    EncryptedCookieStorage(QString folder, QByteArrayView masterKey, std::shared_ptr<StoreGate> gate = nullptr);

    Task<> init() override;
    /// None for an entry that is absent or unreadable. Never fails.
    Task<std::optional<QString>> read(QString key) override;
    /// Fails with the file system's error, or with `StoreClosedException`.
    Task<> write(QString key, QString value) override;
    /// Never fails.
    Task<> delete_(QString key) override;
    /// Fails as `write` does.
    Task<> changeEach(Change change) override;

    QString fileOf(const QString& key) const { return entries_.fileOf(key); }
    /// A file of the folder that holds no entry, such as the device's id, written as it is and in turn with the
    /// entries. Fails as `write` does.
    Task<> writeFile(QString path, QByteArray content);

    /// Ends when what was asked before this has, as before the process ends.
    Task<> flush();

    /// From now on `init`, `write`, `changeEach` and `writeFile` fail with `StoreClosedException` and touch nothing,
    /// also those asked before that have not begun yet or are still under way, so that neither the folder nor an
    /// entry comes back once deleted; deleting still works. The task ends when the operation under way has.
    Task<> close();

private:
    template <class F> auto enqueue(F operation);
    /// For an operation that writes: `what` it is, for the warning of a refusal.
    template <class F> Task<> enqueueChange(QString what, F operation);

    /// Shared with the workers, which may outlive the storage, and with `entries_`.
    std::shared_ptr<StoreGate> gate_;
    auth::AuthEntries entries_;
    SerialQueue queue_;
};

} // namespace zz
