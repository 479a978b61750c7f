#include "net/connection.h"

#include "net/resolver.h"

#include <QNetworkProxy>
#include <QSslConfiguration>
#include <QSslEllipticCurve>
#include <QSslSocket>

#include <atomic>
#include <utility>

namespace zz::net {
namespace {

/// A slow reader slows the peer down, rather than filling the memory.
constexpr qint64 maxUnreadBytes = 1024 * 1024;

int defaultPortOf(const QUrl& url) {
    constexpr int plainPort = 80;
    constexpr int securePort = 443;
    return isSecure(url) ? securePort : plainPort;
}

NetFailure failureFor(QAbstractSocket::SocketError error) {
    switch (error) {
    case QAbstractSocket::HostNotFoundError:
        return NetFailure::hostNotFound;
    case QAbstractSocket::ConnectionRefusedError:
        return NetFailure::connectionRefused;
    case QAbstractSocket::RemoteHostClosedError:
        return NetFailure::connectionReset;
    case QAbstractSocket::SocketTimeoutError:
        return NetFailure::connectTimeout;
    case QAbstractSocket::ProxyAuthenticationRequiredError:
    case QAbstractSocket::ProxyConnectionRefusedError:
    case QAbstractSocket::ProxyConnectionClosedError:
    case QAbstractSocket::ProxyConnectionTimeoutError:
    case QAbstractSocket::ProxyNotFoundError:
    case QAbstractSocket::ProxyProtocolError:
        return NetFailure::proxyFailed;
    case QAbstractSocket::SslHandshakeFailedError:
    case QAbstractSocket::SslInternalError:
    case QAbstractSocket::SslInvalidUserDataError:
        return NetFailure::tlsFailed;
    default:
        return NetFailure::networkUnreachable;
    }
}

/// The usual order, whatever the system's configuration prefers: the first one gets the key share, and X25519 costs a
/// fraction of P-384, whose key exchange runs on the UI thread with the socket's.
QList<QSslEllipticCurve> keyExchangeGroups() {
    QList<QSslEllipticCurve> groups;
    for (const char* name : {"X25519", "prime256v1", "secp384r1"}) {
        if (const QSslEllipticCurve group = QSslEllipticCurve::fromShortName(name); group.isValid())
            groups << group;
    }
    return groups;
}

QSslConfiguration configurationFor(const TrustRoots& roots) {
    static const QList<QSslEllipticCurve> groups = keyExchangeGroups();
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    configuration.setProtocol(QSsl::TlsV1_2OrLater);
    configuration.setEllipticCurves(groups);
    configuration.setPeerVerifyMode(QSslSocket::VerifyPeer);
    roots.applyTo(configuration);
    return configuration;
}

} // namespace

bool isSecure(const QUrl& url) {
    return url.scheme() == "https" || url.scheme() == "wss";
}

quint16 portOf(const QUrl& url) {
    return static_cast<quint16>(url.port(defaultPortOf(url)));
}

bool isDialable(const QUrl& url, const Route& route) {
    return url.isValid() && !url.host().isEmpty() &&
           (route.pinnedAddress.isEmpty() || !QHostAddress(route.pinnedAddress).isNull());
}

QByteArray authorityOf(const QUrl& url) {
    const QByteArray host = url.host(QUrl::FullyEncoded).toUtf8();
    const QByteArray port = portOf(url) == defaultPortOf(url) ? QByteArray() : ':' + QByteArray::number(portOf(url));
    return (host.contains(':') ? '[' + host + ']' : host) + port;
}

QByteArray targetOf(const QUrl& url) {
    const QString path = url.path().isEmpty() ? "/" : url.path(QUrl::FullyEncoded);
    return (url.hasQuery() ? path + '?' + url.query(QUrl::FullyEncoded) : path).toUtf8();
}

namespace {
std::atomic<int> callCount = 0;
} // namespace

int callsUnderWay() {
    return callCount;
}

CallUnderWay::CallUnderWay() {
    ++callCount;
}

CallUnderWay::~CallUnderWay() {
    --callCount;
}

Connection::Connection(std::function<void()> changed) : changed_(std::move(changed)) {}

Connection::~Connection() {
    if (socket_) {
        socket_->disconnect(&context_);
        socket_->abort();
    }
}

bool Connection::isForwarded(const QUrl& url, const Route& route) {
    return route.proxy && url.scheme() == "http" && route.pinnedAddress.isEmpty();
}

void Connection::open(const QUrl& url, const Route& route) {
    socket_ = std::make_unique<QSslSocket>();
    socket_->setReadBufferSize(maxUnreadBytes);
    watchSocket(isSecure(url));
    socket_->setProxy(QNetworkProxy::NoProxy);
    if (isForwarded(url, route)) {
        socket_->connectToHost(route.proxy->host, route.proxy->port);
        return;
    }
    if (route.proxy) {
        socket_->setProxy(QNetworkProxy(QNetworkProxy::HttpProxy, route.proxy->host, route.proxy->port));
    }
    const QString name = url.host(QUrl::FullyEncoded);
    QString peer = route.pinnedAddress.isEmpty() ? name : route.pinnedAddress;
    if (const auto answer = route.proxy ? std::nullopt : SystemResolverOverride::answerFor(peer)) {
        if (answer->isEmpty()) {
            setEnd(NetFailure::hostNotFound);
            return;
        }
        peer = answer->first();
    }
    if (isSecure(url)) {
        socket_->setSslConfiguration(configurationFor(route.roots));
        socket_->connectToHostEncrypted(peer, portOf(url), name);
    } else {
        socket_->connectToHost(peer, portOf(url));
    }
}

void Connection::watchSocket(bool secure) {
    QSslSocket* socket = socket_.get();
    const auto establish = [this] {
        established_ = true;
        notify();
    };
    QObject::connect(socket, &QSslSocket::connected, &context_, [=] {
        socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
        socket->setSocketOption(QAbstractSocket::KeepAliveOption, 1);
        if (!secure) {
            establish();
        }
    });
    QObject::connect(socket, &QSslSocket::encrypted, &context_, establish);
    QObject::connect(socket, &QSslSocket::readyRead, &context_, [this] { notify(); });
    QObject::connect(socket, &QSslSocket::bytesWritten, &context_, [this] { notify(); });
    QObject::connect(socket, &QSslSocket::encryptedBytesWritten, &context_, [this] { notify(); });
    QObject::connect(socket, &QSslSocket::sslErrors, &context_, [this] { setEnd(NetFailure::badCertificate); });
    QObject::connect(socket, &QSslSocket::errorOccurred, &context_,
                     [this](QAbstractSocket::SocketError error) { setEnd(failureFor(error)); });
    QObject::connect(socket, &QSslSocket::disconnected, &context_, [this] { setEnd(NetFailure::connectionReset); });
}

void Connection::write(const QByteArray& bytes) {
    if (established_ && !end_) {
        socket_->write(bytes);
    }
}

void Connection::flush() {
    if (established_ && !end_) {
        socket_->flush();
    }
}

qint64 Connection::unsentBytes() const {
    return socket_->bytesToWrite() + socket_->encryptedBytesToWrite();
}

bool Connection::hasReceived() const {
    return socket_->isReadable() && socket_->bytesAvailable() > 0;
}

QByteArray Connection::takeReceived() {
    return hasReceived() ? socket_->readAll() : QByteArray();
}

void Connection::setEnd(NetFailure failure) {
    // The first report is the cause; the socket follows it with vaguer ones.
    if (!end_) {
        end_ = failure;
        notify();
    }
}

void Connection::notify() {
    if (std::exchange(notifying_, true)) {
        return;
    }
    const auto deliver = [this] {
        notifying_ = false;
        const auto changed = changed_; // outlives this object
        changed();
    };
    QMetaObject::invokeMethod(&context_, deliver, Qt::QueuedConnection);
}

} // namespace zz::net
