/// The one wrapper around OpenSSL. Input that an attacker may control (a ciphertext, a point, a signature) is refused
/// through the result; a wrong key or nonce size, or a failure of the library, throws `CryptoException`.
#pragma once

#include "base/error.h"

#include <QByteArray>
#include <QByteArrayView>

#include <expected>
#include <optional>

namespace zz::crypto {

class CryptoException : public Error {
public:
    using Error::Error;
};

inline constexpr qsizetype sha256Size = 32;
inline constexpr qsizetype aesKeySize = 32;
inline constexpr qsizetype gcmNonceSize = 12;
inline constexpr qsizetype gcmTagSize = 16;
inline constexpr qsizetype p256ScalarSize = 32;
inline constexpr qsizetype p256PointSize = 65;
inline constexpr qsizetype p256SignatureSize = 64;
inline constexpr qsizetype x25519KeySize = 32;

/// Bytes from the cryptographically secure generator.
QByteArray randomBytes(qsizetype count);

/// Compares without stopping at the first difference. Only the lengths may leak.
bool constantTimeEquals(QByteArrayView left, QByteArrayView right);

QByteArray sha256(QByteArrayView data);

/// The SHA-256 digest as 64 lower-case hexadecimal digits.
QString sha256Hex(QByteArrayView data);

QByteArray hmacSha256(QByteArrayView key, QByteArrayView data);

/// RFC 5869, extract and expand.
QByteArray hkdfSha256(QByteArrayView keyMaterial, QByteArrayView salt, QByteArrayView info, qsizetype length);

/// AES-256-GCM. Gives the ciphertext followed by the 16-byte tag. Never use a nonce twice with one key.
QByteArray aesGcmEncrypt(QByteArrayView key, QByteArrayView nonce, QByteArrayView plaintext,
                         QByteArrayView associatedData = {});

/// Opens a ciphertext followed by its tag. Gives nothing when that is too short or does not authenticate.
std::optional<QByteArray> aesGcmDecrypt(QByteArrayView key, QByteArrayView nonce, QByteArrayView sealed,
                                        QByteArrayView associatedData = {});

enum class PointError {
    badEncoding, ///< Not 65 bytes that begin with 0x04.
    notOnCurve,
};

/// A point that is known to lie on P-256.
class P256PublicKey {
public:
    /// Reads the uncompressed form: 0x04, then X and Y as 32-byte big-endian numbers.
    static std::expected<P256PublicKey, PointError> fromPoint(QByteArrayView point);

    const QByteArray& point() const { return point_; }

    /// ECDSA over the SHA-256 digest of `message`. The signature is r then s, 32 big-endian bytes each.
    bool verify(QByteArrayView message, QByteArrayView signature) const;

    bool operator==(const P256PublicKey&) const = default;

private:
    explicit P256PublicKey(QByteArray point) : point_(std::move(point)) {}

    QByteArray point_;
};

struct P256KeyPair {
    QByteArray privateKey; ///< The scalar, 32 big-endian bytes.
    P256PublicKey publicKey;
};

P256KeyPair generateP256KeyPair();

/// ECDH: the x coordinate of the shared point, 32 big-endian bytes.
QByteArray p256SharedSecret(QByteArrayView privateKey, const P256PublicKey& peer);

struct X25519KeyPair {
    QByteArray privateKey; ///< The 32 bytes as drawn; they are clamped only for the computation.
    QByteArray publicKey;
};

X25519KeyPair generateX25519KeyPair();

QByteArray x25519PublicKey(QByteArrayView privateKey);

} // namespace zz::crypto
