/// One TCP or TLS connection under the rules that HTTP calls and websockets share. Internal to net.
#pragma once

#include "net/net_error.h"
#include "net/route.h"

#include <QObject>
#include <QUrl>

#include <functional>
#include <memory>

class QSslSocket;

namespace zz::net {

/// Whether the scheme is "https" or "wss".
bool isSecure(const QUrl& url);
quint16 portOf(const QUrl& url);
/// Whether the URL has a host and the pinned address, if any, is an address.
bool isDialable(const QUrl& url, const Route& route);
/// The value of the Host header.
QByteArray authorityOf(const QUrl& url);
/// Path and query, escaped.
QByteArray targetOf(const QUrl& url);

/// How many HTTP calls and reachability probes have begun and not yet ended, in the whole process. Tests wait for
/// the last one before they tear down what it would resume into.
int callsUnderWay();

/// Counts its own lifetime in `callsUnderWay`.
struct CallUnderWay {
    CallUnderWay();
    ~CallUnderWay();
    Q_DISABLE_COPY_MOVE(CallUnderWay)
};

/// Collects what its socket reports. Destroying it closes the connection.
class Connection {
public:
    /// `changed` is called from the event loop, never from inside the socket, so it may destroy this object.
    explicit Connection(std::function<void()> changed);
    ~Connection();

    void setListener(std::function<void()> changed) { changed_ = std::move(changed); }
    /// Has the listener called soon, whether or not anything happens.
    void notify();

    /// A secure URL needs the route's roots loaded.
    void open(const QUrl& url, const Route& route);
    /// Whether requests go to a proxy in the clear and must name their whole URL.
    static bool isForwarded(const QUrl& url, const Route& route);

    /// True from the moment the peer is connected and, with TLS, verified.
    bool isEstablished() const { return established_; }
    /// Why nothing more will arrive; connectionReset also stands for an orderly close by the peer.
    std::optional<NetFailure> end() const { return end_; }

    void write(const QByteArray& bytes);
    /// Hands the system as much of what was written as it takes at once.
    void flush();
    qint64 unsentBytes() const;
    bool hasReceived() const;
    QByteArray takeReceived();

private:
    void watchSocket(bool secure);
    void setEnd(NetFailure failure);

    std::function<void()> changed_;
    std::unique_ptr<QSslSocket> socket_;
    std::optional<NetFailure> end_;
    bool established_ = false;
    bool notifying_ = false;
    QObject context_;
};

} // namespace zz::net
