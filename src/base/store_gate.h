/// The one way a store is closed: once a wipe of the app's data begins, work that is still under way must not bring
/// back what the wipe deletes, so every store that can be written refuses its writes from then on.
#pragma once

#include "base/error.h"

#include <functional>

namespace zz {

/// What a closed store fails a write with.
class StoreClosedException : public Error {
public:
    using Error::Error;
};

/// For the thread that writes to the store. A closed store stays closed, as the process is about to end, unless the
/// end that closed it is called off.
class StoreGate {
public:
    /// `store` names it in the warning, which goes to `warn`.
    explicit StoreGate(QString store, std::function<void(const QString& warning)> warn)
        : store_(std::move(store)), warn_(std::move(warn)) {}

    void close() { closed_ = true; }
    /// Where the process goes on after all, as after a reset of the settings that could not be stored.
    void reopen() { closed_ = false; }
    bool isClosed() const { return closed_; }

    /// None while the store is open. Once it is closed, warns that `what` was refused and gives the error to fail
    /// the write with.
    ErrorPtr refusal(const QString& what) const;

private:
    QString store_;
    std::function<void(const QString&)> warn_;
    bool closed_ = false;
};

} // namespace zz
