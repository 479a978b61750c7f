#include "sandbox/service/gateway_key.h"

#include <QMessageAuthenticationCode>

#include <openssl/core_names.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <stdexcept>

namespace zz::sandbox {
namespace {

constexpr int pointSize = 65;
constexpr int secretSize = 32;
constexpr int nonceSize = 12;
constexpr int tagSize = 16;
constexpr int headerSize = 2 + pointSize + nonceSize;
const QByteArray lead = QByteArray::fromHex("5101");

unsigned char* raw(QByteArray& bytes) {
    return reinterpret_cast<unsigned char*>(bytes.data());
}

QByteArray hmac(const QByteArray& key, const QByteArray& message) {
    return QMessageAuthenticationCode::hash(message, key, QCryptographicHash::Sha256);
}

std::optional<QByteArray> agree(EVP_PKEY* own, QByteArray point) {
    const std::shared_ptr<EVP_PKEY> peer(EVP_PKEY_new(), EVP_PKEY_free);
    const std::shared_ptr<EVP_PKEY_CTX> context(EVP_PKEY_CTX_new(own, nullptr), EVP_PKEY_CTX_free);
    QByteArray secret(secretSize, 0);
    std::size_t size = secretSize;
    const bool agreed = EVP_PKEY_copy_parameters(peer.get(), own) == 1 &&
                        EVP_PKEY_set1_encoded_public_key(peer.get(), raw(point), pointSize) == 1 &&
                        EVP_PKEY_derive_init(context.get()) == 1 &&
                        EVP_PKEY_derive_set_peer(context.get(), peer.get()) == 1 &&
                        EVP_PKEY_derive(context.get(), raw(secret), &size) == 1;
    ERR_clear_error();
    return agreed ? std::optional(secret) : std::nullopt;
}

enum class Direction { decrypt, encrypt };

/// Changes `text` in place. Encrypting fills `tag`; decrypting checks it.
bool gcm(Direction direction, QByteArray key, QByteArray header, QByteArray& text, QByteArray& tag) {
    const std::shared_ptr<EVP_CIPHER_CTX> cipher(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
    const bool encrypts = direction == Direction::encrypt;
    QByteArray nonce = header.right(nonceSize);
    int size = 0;
    EVP_CipherInit_ex(cipher.get(), EVP_aes_256_gcm(), nullptr, raw(key), raw(nonce), encrypts);
    EVP_CipherUpdate(cipher.get(), nullptr, &size, raw(header), headerSize);
    EVP_CipherUpdate(cipher.get(), raw(text), &size, raw(text), int(text.size()));
    if (!encrypts)
        EVP_CIPHER_CTX_ctrl(cipher.get(), EVP_CTRL_GCM_SET_TAG, tagSize, raw(tag));
    const bool sound = EVP_CipherFinal_ex(cipher.get(), raw(nonce), &size) == 1;
    if (encrypts)
        EVP_CIPHER_CTX_ctrl(cipher.get(), EVP_CTRL_GCM_GET_TAG, tagSize, raw(tag));
    return sound;
}

} // namespace

QByteArray OpenedEnvelope::sealReply(const QByteArray& reply) const {
    QByteArray nonce(nonceSize, 0);
    RAND_bytes(raw(nonce), nonceSize);
    const QByteArray header = lead + clientPoint + nonce;
    QByteArray text = reply;
    QByteArray tag(tagSize, 0);
    gcm(Direction::encrypt, responseKey, header, text, tag);
    return header + text + tag;
}

GatewayKey::GatewayKey() : key_(EVP_PKEY_Q_keygen(nullptr, nullptr, "EC", "P-256"), EVP_PKEY_free) {
    if (!key_)
        throw std::runtime_error("cannot make the gateway's key");
}

GatewayKey::GatewayKey(const QByteArray& privateKeyDer) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(privateKeyDer.constData());
    key_.reset(d2i_AutoPrivateKey(nullptr, &bytes, long(privateKeyDer.size())), EVP_PKEY_free);
    if (!key_ || !EVP_PKEY_is_a(key_.get(), "EC") || EVP_PKEY_get_bits(key_.get()) != 256)
        throw std::runtime_error("not a P-256 private key");
}

QByteArray GatewayKey::publicPoint() const {
    QByteArray point(pointSize, 0);
    EVP_PKEY_get_octet_string_param(key_.get(), OSSL_PKEY_PARAM_ENCODED_PUBLIC_KEY, raw(point), pointSize, nullptr);
    return point;
}

std::optional<OpenedEnvelope> GatewayKey::open(const QByteArray& envelope) const {
    if (envelope.size() < headerSize + tagSize || !envelope.startsWith(lead))
        return std::nullopt;
    const QByteArray point = envelope.mid(lead.size(), pointSize);
    const auto secret = agree(key_.get(), point);
    if (!secret)
        return std::nullopt;

    // HKDF by hand (RFC 5869): two blocks of output are the two keys.
    const QByteArray info = "lumerand-sealed-v1";
    const QByteArray extracted = hmac(point, *secret);
    const QByteArray requestKey = hmac(extracted, info + '\1');
    const QByteArray responseKey = hmac(extracted, requestKey + info + '\2');

    QByteArray text = envelope.mid(headerSize).chopped(tagSize);
    QByteArray tag = envelope.right(tagSize);
    if (!gcm(Direction::decrypt, requestKey, envelope.left(headerSize), text, tag))
        return std::nullopt;
    return OpenedEnvelope{text, point, responseKey};
}

} // namespace zz::sandbox
