/// An HTTP proxy that stands where the core's local proxy port would, and records what it is asked for.
#pragma once

#include "sandbox/server/exchange.h"

#include <memory>

namespace zz::sandbox {

class Listener;

/// Tunnels CONNECT and forwards plain requests, to loopback only: anything else is answered with 502.
class RecordingProxy {
public:
    /// Listens on 127.0.0.1; port 0 takes a free one.
    explicit RecordingProxy(quint16 port = 0);
    ~RecordingProxy();

    quint16 port() const;
    /// The target of a CONNECT is "host:port", that of a plain request its whole URL.
    const QList<Request>& requests() const { return requests_; }

    /// Makes a host name reachable through this proxy.
    void addHost(const QString& name, const QString& address) { hosts_[name] = address; }
    /// Refuses connections, like a core that is not running.
    void setRefusing(bool refusing);
    /// Answers everything with 502, like a core whose tunnel is down.
    void setFailing(bool failing) { failing_ = failing; }

private:
    void accept(QTcpSocket* socket);
    void forward(const Exchange& exchange);

    QMap<QString, QString> hosts_{{"localhost", "127.0.0.1"}};
    QList<Request> requests_;
    bool failing_ = false;
    std::unique_ptr<Listener> listener_;
};

} // namespace zz::sandbox
