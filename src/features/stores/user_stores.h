/// The stores that keep something of the user's, and the one way to wait for what they still have to write: before
/// the process ends, and before a wipe deletes their files.
#pragma once

#include "async/clock.h"
#include "core/state/scope.h"

#include <map>

namespace zz {

/// The preferences, the secure store (with the master key), the auth entries with the backend's cookie jars, and the
/// chat's boxes.
enum class UserStore { preferences, secureStore, authStorage, chatBoxes };

/// For the log: "the chat store".
QString nameOf(UserStore store);

enum class StoreEnding {
    /// For the end of the process: the stores stay open.
    flush,
    /// For a wipe: from now on each store refuses every later write. The chat's store is built if need be, so that a
    /// chat that opens later finds it closed too.
    close,
};

/// Waits for the writes asked so far of every store, of all at once, for no longer than `limit` in all. Gives the
/// error of each store that failed, or a `TimeoutException` for one that did not answer, as on a network folder that
/// hangs; its work goes on. Never fails itself.
Task<std::map<UserStore, ErrorPtr>> endUserStores(Scope scope, StoreEnding ending, Duration limit);
/// The same, for as long as `timeUp` has not completed, where the limit may yet change.
Task<std::map<UserStore, ErrorPtr>> endUserStores(Scope scope, StoreEnding ending, Task<> timeUp);

} // namespace zz
