/// Turns the bytes of a connection into an HTTP response. Internal to net.
#pragma once

#include "net/headers.h"

#include <QByteArray>

#include <memory>

namespace zz::net {

/// Undoes the transfer framing and skips interim (1xx) responses. Throws NetError.
class ResponseReader {
public:
    /// The answer to a HEAD request announces a body but has none.
    explicit ResponseReader(bool answersHead);
    ~ResponseReader();

    void feed(const QByteArray& bytes);
    /// The connection has ended. If the peer closed it, that completes a body of unannounced length.
    void finish(bool closedByPeer);

    bool hasHead() const;
    bool isComplete() const;
    int status() const;
    const QString& reason() const;
    const Headers& headers() const;
    /// The body bytes that arrived since the last call.
    QByteArray takeBody();

private:
    class Parser;
    bool answersHead_;
    QByteArray pending_;
    std::unique_ptr<Parser> parser_;
};

} // namespace zz::net
