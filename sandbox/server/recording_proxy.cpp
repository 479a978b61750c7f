#include "sandbox/server/recording_proxy.h"

#include "sandbox/server/listener.h"

#include <QNetworkProxy>
#include <QUrl>

namespace zz::sandbox {
namespace {

constexpr int defaultPort = 80;

Reply unreachable() {
    return Reply::text("Unreachable", 502);
}

/// A plain request as its origin server expects it: without scheme and host in its first line.
QByteArray inOriginForm(const Request& request) {
    QString head = request.method + " /" + request.target.section('/', 3) + " HTTP/1.1\r\n";
    for (const auto& [name, value] : request.headers) {
        head += name + ": " + value + "\r\n";
    }
    return head.toUtf8() + "\r\n" + request.body;
}

void pipe(QTcpSocket* from, QTcpSocket* to) {
    QObject::connect(from, &QTcpSocket::readyRead, to, [from, to] {
        if (to->state() == QAbstractSocket::ConnectedState) {
            to->write(from->readAll());
        }
    });
    QObject::connect(from, &QTcpSocket::disconnected, to, &QTcpSocket::disconnectFromHost, Qt::QueuedConnection);
}

} // namespace

RecordingProxy::RecordingProxy(quint16 port)
    : listener_(std::make_unique<Listener>("127.0.0.1", port,
                                           [this](QTcpSocket* socket, const QString&) { accept(socket); })) {}

RecordingProxy::~RecordingProxy() = default;

quint16 RecordingProxy::port() const {
    return listener_->port();
}

void RecordingProxy::setRefusing(bool refusing) {
    listener_->setRefusing(refusing);
}

void RecordingProxy::accept(QTcpSocket* socket) {
    QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, buffer = QByteArray()] mutable {
        buffer += socket->readAll();
        if (const std::optional<Request> request = takeRequest(buffer)) {
            QObject::disconnect(socket, &QTcpSocket::readyRead, socket, nullptr);
            requests_ << *request;
            forward(Exchange(*request, socket));
        }
    });
}

void RecordingProxy::forward(const Exchange& exchange) {
    const Request& request = exchange.request();
    const bool tunnel = request.method == "CONNECT";
    const QUrl url(tunnel ? "//" + request.target : request.target);
    const QHostAddress address(hosts_.value(url.host(), url.host()));
    if (failing_ || !address.isLoopback()) {
        exchange.reply(unreachable());
        return;
    }
    QTcpSocket* client = exchange.socket();
    auto* origin = new QTcpSocket(client);
    origin->setProxy(QNetworkProxy::NoProxy);
    const auto failure =
        QObject::connect(origin, &QTcpSocket::errorOccurred, client, [exchange] { exchange.reply(unreachable()); });
    QObject::connect(origin, &QTcpSocket::connected, client, [=] {
        QObject::disconnect(failure);
        pipe(client, origin);
        pipe(origin, client);
        if (tunnel) {
            exchange.write("HTTP/1.1 200 Connection established\r\n\r\n");
        } else {
            origin->write(inOriginForm(exchange.request()));
        }
    });
    origin->connectToHost(address, static_cast<quint16>(url.port(defaultPort)));
}

} // namespace zz::sandbox
