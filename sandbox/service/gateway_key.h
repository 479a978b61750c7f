/// The gateway's half of the envelope cryptography, written straight on OpenSSL so that it shares nothing with the app.
#pragma once

#include <QByteArray>

#include <memory>
#include <optional>

struct evp_pkey_st;

namespace zz::sandbox {

struct OpenedEnvelope {
    QByteArray plaintext;
    QByteArray clientPoint;
    QByteArray responseKey;

    QByteArray sealReply(const QByteArray& reply) const;
};

/// A P-256 key that is made at start and never leaves memory.
class GatewayKey {
public:
    GatewayKey();
    /// A fixed key instead, from its DER form (an EC private key, as `openssl genpkey -outform DER` writes one), for a
    /// test that must seal alike on every run.
    explicit GatewayKey(const QByteArray& privateKeyDer);

    /// The uncompressed public point.
    QByteArray publicPoint() const;
    /// Nothing for a request envelope that is malformed, forged or for another key.
    std::optional<OpenedEnvelope> open(const QByteArray& envelope) const;

private:
    std::shared_ptr<evp_pkey_st> key_;
};

} // namespace zz::sandbox
