/// The backend's client waits without end, and no page may. So each account call runs under one of these limits.
#pragma once

#include "async/timing.h"
#include "core/state/ambient.h"

namespace zz {

inline constexpr Duration accountCallLimit = 30s;
/// For a call whose failure is passed over, so that the user is not kept waiting for it.
inline constexpr Duration optionalCallLimit = 10s;
/// For a backend function, which may have to start first.
inline constexpr Duration functionCallLimit = 45s;

template <class T> Task<T> limited(const Scope& scope, Task<T> call, Duration limit = accountCallLimit) {
    return timeout(*scope.read(clockProvider), limit, std::move(call));
}

inline constexpr int maxAttempts = 3;

/// Waits longer after each failed attempt, counted from 1, and not at all after the last.
inline Task<> pauseAfterAttempt(const Scope& scope, int number) {
    constexpr Duration step = 2s;
    return number < maxAttempts ? delay(*scope.read(clockProvider), number * step) : completed();
}

/// Such as "2/3".
inline QString attemptText(int number) {
    return QString("%1/%2").arg(number).arg(maxAttempts);
}

} // namespace zz
