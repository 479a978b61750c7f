/// Finds out who is signed in, with one backend call that all who ask share.
#pragma once

#include "async/clock.h"
#include "backend_sdk/models.h"
#include "core/state/provider.h"

namespace zz {

/// Exactly one of the three is set.
struct AccountSnapshot {
    std::optional<backend::User> user = {};
    /// The backend answered 401.
    bool guest = false;
    /// No answer, which does not mean signed out.
    ErrorPtr error = {};
};

class AccountProbe : public Guarded {
public:
    AccountProbe(Clock& clock, LazyTask<AccountSnapshot> fetcher) : clock_(clock), fetcher_(std::move(fetcher)) {}

    /// The last user or guest if younger than `maxAge`, else the probe under way, else a new one. `reason` is for the
    /// log. Never fails.
    Task<AccountSnapshot> get(Duration maxAge, const QString& reason);
    /// Call it whenever the session changes. A probe under way still answers its callers, but nobody else.
    void invalidate();

private:
    struct Cached {
        AccountSnapshot snapshot;
        WallTime at;
    };

    Task<AccountSnapshot> fetch(QString reason);

    Clock& clock_;
    LazyTask<AccountSnapshot> fetcher_;
    std::optional<Cached> cached_;
    std::optional<Task<AccountSnapshot>> inFlight_;
    quint64 generation_ = 0;
};

extern const Provider<std::shared_ptr<AccountProbe>> accountProbeProvider;

} // namespace zz
