/// The one way a store is closed: once a wipe of the app's data begins, work that is still under way must not bring
/// back what the wipe deletes, so every store that can be written refuses its writes from then on.
#pragma once

#include "base/error.h"

#include <atomic>
#include <functional>

namespace zz {

/// What a closed store fails a write with.
class StoreClosedException : public Error {
public:
    using Error::Error;
};

/// A closed store stays closed, as the process is about to end, unless the end that closed it is called off. A write
/// asks twice: as it starts (`refusal`), and on its worker just before it puts its file in place (`requireOpen`, which
/// `platform::writeFileAtomically` asks).
///
/// Why no rename can come after a wipe's deletion: the wipe closes the gate before it waits for the store's work under
/// way, and each write puts its file in place inside that work. A write whose last check found the gate open has
/// therefore ended before that wait does; every check after `close` refuses. Only a rename that itself hangs past
/// the wipe's limit can still land, as nothing can stop a rename that the system has begun.
class StoreGate {
public:
    /// `store` names it in the warning, which goes to `warn`.
    explicit StoreGate(QString store, std::function<void(const QString& warning)> warn)
        : store_(std::move(store)), warn_(std::move(warn)) {}
    virtual ~StoreGate() = default;

    /// May be called on any thread, as may `isClosed` and `requireOpen`.
    void close() { closed_ = true; }
    /// Where the process goes on after all, as after a reset of the settings that could not be stored.
    void reopen() { closed_ = false; }
    bool isClosed() const { return closed_; }

    /// None while the store is open. Once it is closed, warns that `what` was refused and gives the error to fail
    /// the write with. On the thread that the store's warnings belong to.
    ErrorPtr refusal(const QString& what) const;

    /// Throws `StoreClosedException`, without a warning, once the store is closed. Virtual only so that a test can
    /// close the gate at a chosen check, as between the two of a write.
    virtual void requireOpen() const;

private:
    QString closedText() const;

    QString store_;
    std::function<void(const QString&)> warn_;
    std::atomic<bool> closed_ = false;
};

} // namespace zz
