/// The secure key store: a few secrets and choices, as texts by key, in one file that only the current Windows user
/// can decrypt (on Linux it is merely private to the user: see platform/data_protection.h).
#pragma once

#include "async/serial_queue.h"
#include "base/store_gate.h"
#include "core/state/provider.h"

#include <functional>
#include <memory>

namespace zz {

/// Operations run off the UI thread, one at a time in the order of the calls, and each loads the file anew. A file that
/// does not decrypt to a JSON object is deleted, and the operation that found it fails.
class SecureStorage {
public:
    /// How the file's bytes are sealed: by default the system's protection of the user's data. Each throws what
    /// `platform::protectData` and `platform::unprotectData` throw.
    struct Protection {
        std::function<QByteArray(QByteArrayView plain)> protect;
        std::function<QByteArray(QByteArrayView blob)> unprotect;
    };
    static Protection systemProtection();

    /// In the application-support folder.
    static QString defaultPath();

    /// The process's store, which `secureStorageProvider` gives too; for code that runs before any provider exists.
    static std::shared_ptr<SecureStorage> shared();

    explicit SecureStorage(QString path, Protection protection = systemProtection());
    virtual ~SecureStorage() = default;

    /// None for a missing key, and while the file cannot be read.
    virtual Task<std::optional<QString>> read(QString key);

    /// Both fail, and leave the file as it is, while it cannot be read.
    virtual Task<> write(QString key, QString value);
    virtual Task<> delete_(QString key);

    virtual Task<> deleteAll();

    /// Ends when what was asked before this has, as before the process ends.
    Task<> flush();

    /// From now on `write` and `delete_` fail with `StoreClosedException` and leave the file alone, also those asked
    /// before that have not begun yet or are still under way: none puts a file in place any more. `deleteAll` still
    /// works. The task ends when the operation under way has.
    Task<> close();

private:
    template <class F> auto enqueue(F operation);
    /// For an operation that may write the file: `what` it is, for the warning of a refusal.
    template <class F> Task<> enqueueChange(QString what, F operation);

    QString path_;
    Protection protection_;
    SerialQueue queue_;
    /// Shared with the workers, which may outlive the store.
    std::shared_ptr<StoreGate> gate_;
};

extern const Provider<std::shared_ptr<SecureStorage>> secureStorageProvider;

} // namespace zz
