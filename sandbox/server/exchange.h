/// One request that waits for its answer.
#pragma once

#include "sandbox/server/message.h"

#include <QPointer>

class QTcpSocket;

namespace zz::sandbox {

/// A cheap handle: keep a copy to answer later. Once the client or the server is gone, it does nothing.
class Exchange {
public:
    Exchange(Request request, QTcpSocket* socket);

    const Request& request() const { return request_; }
    /// False once either side has closed the connection.
    bool isOpen() const;

    /// Sends a whole reply and closes.
    void reply(const Reply& reply) const;
    /// Sends raw bytes: a reply in pieces, or a malformed one.
    void write(const QByteArray& bytes) const;
    /// Closes after everything written has been sent.
    void close() const;
    /// Closes at once.
    void drop() const;

    /// Null once the connection is gone.
    QTcpSocket* socket() const;

private:
    Request request_;
    QPointer<QObject> socket_;
};

} // namespace zz::sandbox
