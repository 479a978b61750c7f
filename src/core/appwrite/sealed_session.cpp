#include "core/appwrite/sealed_session.h"

#include "base/encoding.h"

namespace zz {
namespace {

constexpr QByteArrayView tagAndVersion = "\x51\x01";
constexpr QByteArrayView hkdfInfo = "lumerand-sealed-v1";
constexpr qsizetype pointOffset = tagAndVersion.size();
constexpr qsizetype nonceOffset = pointOffset + crypto::p256PointSize;
constexpr qsizetype headerSize = nonceOffset + crypto::gcmNonceSize;

} // namespace

crypto::P256PublicKey SealedSession::parseServerKey(const QString& text) {
    const auto point = decodeBase64(base64CharactersOf(text));
    if (!point)
        throw SealedEnvelopeException("ключ сервера не в base64: Invalid length or padding");
    if (point->size() != crypto::p256PointSize) {
        throw SealedEnvelopeException(
            QString("ключ сервера должен быть %1 байт, получено %2").arg(crypto::p256PointSize).arg(point->size()));
    }
    const auto key = crypto::P256PublicKey::fromPoint(*point);
    if (key)
        return *key;
    throw SealedEnvelopeException(key.error() == crypto::PointError::notOnCurve ? "ключ сервера не лежит на кривой"
                                                                                : "ключ сервера не разобран");
}

SealedSession SealedSession::create(const crypto::P256PublicKey& serverKey) {
    return {crypto::generateP256KeyPair(), serverKey};
}

SealedSession::SealedSession(const crypto::P256KeyPair& ephemeral, const crypto::P256PublicKey& serverKey)
    : ephemeralPoint_(ephemeral.publicKey.point()) {
    const QByteArray secret = crypto::p256SharedSecret(ephemeral.privateKey, serverKey);
    const QByteArray keys = crypto::hkdfSha256(secret, ephemeralPoint_, hkdfInfo, 2 * crypto::aesKeySize);
    requestKey_ = keys.first(crypto::aesKeySize);
    responseKey_ = keys.last(crypto::aesKeySize);
}

QByteArray SealedSession::seal(QByteArrayView plaintext) const {
    const QByteArray nonce = crypto::randomBytes(crypto::gcmNonceSize);
    const QByteArray header = tagAndVersion.toByteArray() + ephemeralPoint_ + nonce;
    return header + crypto::aesGcmEncrypt(requestKey_, nonce, plaintext, header);
}

QByteArray SealedSession::open(QByteArrayView reply) const {
    if (reply.size() < headerSize + crypto::gcmTagSize)
        throw SealedEnvelopeException("ответ короче минимального конверта");
    if (!reply.startsWith(tagAndVersion))
        throw SealedEnvelopeException("чужая метка или версия конверта");
    if (!crypto::constantTimeEquals(reply.sliced(pointOffset, crypto::p256PointSize), ephemeralPoint_))
        throw SealedEnvelopeException("ответ от другой сессии");
    const auto plaintext = crypto::aesGcmDecrypt(responseKey_, reply.sliced(nonceOffset, crypto::gcmNonceSize),
                                                 reply.sliced(headerSize), reply.first(headerSize));
    if (!plaintext)
        throw SealedEnvelopeException("ответ не прошёл проверку целостности");
    return *plaintext;
}

} // namespace zz
