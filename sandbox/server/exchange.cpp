#include "sandbox/server/exchange.h"

#include <QTcpSocket>

namespace zz::sandbox {

Exchange::Exchange(Request request, QTcpSocket* socket) : request_(std::move(request)), socket_(socket) {}

QTcpSocket* Exchange::socket() const {
    return static_cast<QTcpSocket*>(socket_.data());
}

bool Exchange::isOpen() const {
    return socket_ && socket()->state() == QAbstractSocket::ConnectedState;
}

void Exchange::reply(const Reply& reply) const {
    write(reply.serialized());
    close();
}

void Exchange::write(const QByteArray& bytes) const {
    if (isOpen()) {
        socket()->write(bytes);
    }
}

void Exchange::close() const {
    if (isOpen()) {
        socket()->disconnectFromHost();
    }
}

void Exchange::drop() const {
    if (socket_) {
        socket()->abort();
    }
}

} // namespace zz::sandbox
