/// What the home page says about the connection.
#pragma once

#include "core/state/provider.h"
#include "features/server/model/server_entity.h"

namespace zz {

struct ConnectionSummary {
    enum class State { off, busy, on };

    State state = State::off;
    QString label;
    /// The server that is running while connected, and otherwise the one that is selected.
    ServerEntity server;

    bool operator==(const ConnectionSummary&) const = default;
};

extern const Provider<ConnectionSummary> connectionSummaryProvider;

} // namespace zz
