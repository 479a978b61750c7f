/// A change to a store's file, made on a worker in its turn, which the store's gate can refuse.
#pragma once

#include "async/background.h"
#include "async/serial_queue.h"
#include "base/store_gate.h"

#include <memory>

namespace zz {

/// Adds `change` to `queue`, to run on a worker. Refused as it is asked once `gate` has closed, and again when its turn
/// comes, as the store may have been closed while it waited.
template <class F>
Task<> addGatedChange(SerialQueue& queue, std::shared_ptr<const StoreGate> gate, QString what, F change) {
    if (const ErrorPtr refused = gate->refusal(what))
        return failed(refused);
    return queue.add([gate = std::move(gate), what = std::move(what), change = std::move(change)]() -> Task<> {
        if (const ErrorPtr refused = gate->refusal(what))
            return failed(refused);
        return runInBackground(change);
    });
}

} // namespace zz
