/// A loopback port that accepts connections, plain or TLS.
#pragma once

#include "sandbox/server/certificate_authority.h"

#include <QTcpServer>
#include <QTcpSocket>

#include <functional>
#include <optional>

class QSslSocket;

namespace zz::sandbox {

class Listener : private QTcpServer {
public:
    /// Gets each connection once it can carry data, with the name from its TLS greeting. The listener owns the socket
    /// and deletes it after it has closed.
    using Accepted = std::function<void(QTcpSocket* socket, const QString& serverName)>;

    /// Port 0 takes a free one. Throws if the address is not a loopback address or cannot be bound.
    Listener(const QString& address, quint16 port, Accepted accepted);
    ~Listener() override;

    quint16 port() const { return port_; }
    int connectionCount() const { return connectionCount_; }

    /// What later connections are shown; none for plain TCP.
    void setIdentity(std::optional<Identity> identity) { identity_ = std::move(identity); }
    /// While refusing, the port stays ours.
    void setRefusing(bool refusing);
    /// While silent, connections are accepted and then ignored.
    void setSilent(bool silent) { silent_ = silent; }
    void dropConnections();

private:
    void incomingConnection(qintptr descriptor) override;
    void awaitGreeting(QSslSocket* socket, const Identity& identity);

    Accepted accepted_;
    QHostAddress address_;
    quint16 port_;
    QTcpSocket reservation_;
    std::optional<Identity> identity_;
    bool silent_ = false;
    int connectionCount_ = 0;
};

} // namespace zz::sandbox
