/// The sealed gateway: opens each envelope posted to "/e", hands the request inside it to the origin, and seals the
/// answer.
#pragma once

#include "sandbox/server/http_server.h"
#include "sandbox/service/gateway_key.h"

namespace zz::sandbox {

class Gateway {
public:
    using Origin = std::function<Reply(const Request&)>;

    Gateway(HttpServer& server, Origin origin);
    Q_DISABLE_COPY_MOVE(Gateway)

    /// What the app's key file holds.
    QByteArray publicKeyText() const { return key_.publicPoint().toBase64() + '\n'; }
    /// The plaintext of every envelope that opened, oldest first.
    const QList<QByteArray>& opened() const { return opened_; }

    /// Seconds since 1970. When set, a request whose time is more than five minutes off is refused with 403.
    std::function<qint64()> now;
    /// When set, these change each reply before and after it is sealed.
    std::function<QByteArray(QByteArray plaintext)> alterReply;
    std::function<QByteArray(QByteArray envelope)> alterEnvelope;

private:
    Reply answer(const Request& post);

    Origin origin_;
    GatewayKey key_;
    QList<QByteArray> opened_;
};

} // namespace zz::sandbox
