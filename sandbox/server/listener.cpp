#include "sandbox/server/listener.h"

#include <QNetworkProxy>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslSocket>

#include <stdexcept>

namespace zz::sandbox {
namespace {

constexpr int backlog = 512;

/// Reads the length-prefixed fields of TLS; past the end everything is empty.
class FieldReader {
public:
    explicit FieldReader(QByteArray bytes) : bytes_(std::move(bytes)) {}

    bool atEnd() const { return bytes_.isEmpty(); }
    QByteArray take(qsizetype size) {
        QByteArray taken = bytes_.left(size);
        bytes_.remove(0, size);
        return taken;
    }
    int number(int size) { return take(size).toHex().toInt(nullptr, 16); }
    QByteArray field(int lengthSize) { return take(number(lengthSize)); }

private:
    QByteArray bytes_;
};

/// The server name in a ClientHello (RFC 8446, 4.1.2), which Qt does not tell. Nothing while the record is incomplete.
std::optional<QString> serverNameIn(const QByteArray& greeting) {
    constexpr int recordHeaderSize = 5;
    constexpr char handshakeRecord = 22;
    constexpr int typeLengthVersionAndRandom = 1 + 3 + 2 + 32;
    constexpr int serverNameExtension = 0;

    if (!greeting.isEmpty() && greeting[0] != handshakeRecord) {
        return QString(); // not TLS: let the handshake fail
    }
    FieldReader record(greeting);
    record.take(recordHeaderSize - 2);
    if (greeting.size() < recordHeaderSize + record.number(2)) {
        return std::nullopt;
    }
    record.take(typeLengthVersionAndRandom);
    record.field(1); // session id
    record.field(2); // cipher suites
    record.field(1); // compression methods
    for (FieldReader extensions(record.field(2)); !extensions.atEnd();) {
        const int type = extensions.number(2);
        FieldReader extension(extensions.field(2));
        if (type == serverNameExtension) {
            extension.take(2 + 1); // the list's length and the name's kind
            return QString::fromLatin1(extension.field(2));
        }
    }
    return QString();
}

QSslConfiguration configurationFor(const Identity& identity) {
    QSslConfiguration configuration;
    configuration.setCaCertificates({});
    configuration.setPeerVerifyMode(QSslSocket::VerifyNone);
    configuration.setLocalCertificate(QSslCertificate(identity.certificatePem));
    configuration.setPrivateKey(QSslKey(identity.keyPem, QSsl::Ec));
    return configuration;
}

} // namespace

Listener::Listener(const QString& address, quint16 port, Accepted accepted)
    : accepted_(std::move(accepted)), address_(address), port_(port) {
    if (!address_.isLoopback())
        throw std::invalid_argument("the sandbox listens on loopback only");
    setProxy(QNetworkProxy::NoProxy);
    reservation_.setProxy(QNetworkProxy::NoProxy);
    setListenBacklogSize(backlog);
    setRefusing(false);
    port_ = serverPort();
}

Listener::~Listener() {
    for (QTcpSocket* socket : findChildren<QTcpSocket*>(Qt::FindDirectChildrenOnly)) {
        socket->blockSignals(true);
        delete socket;
    }
}

void Listener::setRefusing(bool refusing) {
    if (refusing && isListening()) {
        close();
        // A bound socket that never listens keeps tests that run in parallel off the port.
        reservation_.bind(address_, port_, QAbstractSocket::ShareAddress);
    } else if (!refusing && !isListening()) {
        reservation_.abort();
        if (!listen(address_, port_))
            throw std::runtime_error("the sandbox cannot listen: " + errorString().toStdString());
    }
}

void Listener::dropConnections() {
    for (QTcpSocket* socket : findChildren<QTcpSocket*>(Qt::FindDirectChildrenOnly)) {
        socket->abort();
    }
}

void Listener::incomingConnection(qintptr descriptor) {
    ++connectionCount_;
    QTcpSocket* socket = identity_ ? new QSslSocket(this) : new QTcpSocket(this);
    socket->setSocketDescriptor(descriptor);
    socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    if (silent_) {
        socket->setReadBufferSize(1); // Qt would go on reading by itself
        return;
    }
    if (identity_) {
        awaitGreeting(static_cast<QSslSocket*>(socket), *identity_);
    } else {
        accepted_(socket, {});
    }
}

void Listener::awaitGreeting(QSslSocket* socket, const Identity& identity) {
    connect(socket, &QSslSocket::readyRead, this, [this, socket, identity] {
        const std::optional<QString> name = serverNameIn(socket->peek(socket->bytesAvailable()));
        if (!name) {
            return;
        }
        connect(socket, &QSslSocket::encrypted, this, [this, socket, name] { accepted_(socket, *name); });
        socket->setSslConfiguration(configurationFor(identity));
        disconnect(socket, &QSslSocket::readyRead, this, nullptr);
        socket->startServerEncryption();
    });
}

} // namespace zz::sandbox
