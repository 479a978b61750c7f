/// What the tunnel is doing, as the rest of the program sees it.
#pragma once

#include "features/connection/model/connection_failure.h"

namespace zz {

struct SingboxStatus;

struct ConnectionStatus {
    enum class Kind { disconnected, connecting, connected, disconnecting };

    Kind kind = Kind::disconnected;
    /// Only when disconnected: the core stopped because of this.
    std::optional<ConnectionFailure> connectionFailure;

    static ConnectionStatus disconnected(std::optional<ConnectionFailure> failure = {}) {
        return {Kind::disconnected, std::move(failure)};
    }
    static ConnectionStatus connecting() { return {Kind::connecting}; }
    static ConnectionStatus connected() { return {Kind::connected}; }
    static ConnectionStatus disconnecting() { return {Kind::disconnecting}; }
    static ConnectionStatus fromCore(const SingboxStatus& status);

    bool isConnected() const { return kind == Kind::connected; }
    bool isDisconnected() const { return kind == Kind::disconnected; }
    /// Connecting or disconnecting.
    bool isSwitching() const { return !isConnected() && !isDisconnected(); }

    /// For logs, such as "CONNECTED".
    QString format() const;
    QString present(const Translations& t) const;
    QString toString() const;

    bool operator==(const ConnectionStatus&) const = default;
};

} // namespace zz
