/// One attempt of the boot gate to reach the internet and then the backend.
#pragma once

#include "app/boot/boot_state.h"
#include "async/cancellation.h"

namespace zz {

/// It marks its rows as it goes. Destroy it to give up: nothing that it started reaches the gate after that.
class NetworkCheck final : public Guarded {
public:
    explicit NetworkCheck(Scope scope) : scope_(std::move(scope)) {}
    ~NetworkCheck() { cancel_.cancel(); }

    /// Gives the block to show, or none when the backend is connected.
    Task<std::optional<BootBlock>> run();

private:
    Task<BootBlock> noInternetBlock();
    Task<Result<void>> connectBackend();
    QString messageFor(const ErrorPtr& error) const;

    Scope scope_;
    CancelToken cancel_;
};

} // namespace zz
