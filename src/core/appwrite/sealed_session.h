/// One exchange with the sealed gateway: an ephemeral ECDH key on P-256, HKDF-SHA256, and AES-256-GCM both ways.
///
/// An envelope is 0x51, 0x01, the ephemeral point (65 bytes) and a nonce (12), which together are the associated data,
/// then the ciphertext and its tag (16).
#pragma once

#include "core/crypto/crypto.h"

namespace zz {

class SealedEnvelopeException : public Error {
public:
    using Error::Error;
    QString toString() const override { return "SealedEnvelopeException: " + message(); }
};

/// Make one for each request: its keys are never used for a second.
class SealedSession {
public:
    /// Reads the base64 text of an uncompressed point, passing over line breaks and other stray characters.
    /// Throws `SealedEnvelopeException`.
    static crypto::P256PublicKey parseServerKey(const QString& text);

    static SealedSession create(const crypto::P256PublicKey& serverKey);
    SealedSession(const crypto::P256KeyPair& ephemeral, const crypto::P256PublicKey& serverKey);

    QByteArray seal(QByteArrayView plaintext) const;
    /// Throws `SealedEnvelopeException` for anything but the gateway's answer to this very exchange.
    QByteArray open(QByteArrayView reply) const;

private:
    QByteArray ephemeralPoint_;
    QByteArray requestKey_;
    QByteArray responseKey_;
};

} // namespace zz
