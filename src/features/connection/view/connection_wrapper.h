/// The part of the app shell, without a look of its own, that brings the connection state to life and reconnects
/// when the routing options change under a running tunnel.
#pragma once

#include "core/state/scope.h"

namespace zz {

/// Works for as long as it lives. Make one when the shell appears.
class ConnectionWrapper : public QObject {
public:
    explicit ConnectionWrapper(const Scope& scope, QObject* parent = nullptr);
};

} // namespace zz
