#include "core/crypto/crypto.h"

#include <openssl/core_names.h>
#include <openssl/ec.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/kdf.h>
#include <openssl/param_build.h>
#include <openssl/rand.h>

#include <memory>
#include <utility>

namespace zz::crypto {
namespace {

constexpr auto curveName = "prime256v1";
constexpr char uncompressedPointTag = 0x04;

template <auto Free> struct Deleter {
    void operator()(auto* object) const { Free(object); }
};
template <class T, auto Free> using Owned = std::unique_ptr<T, Deleter<Free>>;

using BigNumber = Owned<BIGNUM, BN_clear_free>;
using CipherContext = Owned<EVP_CIPHER_CTX, EVP_CIPHER_CTX_free>;
using Key = Owned<EVP_PKEY, EVP_PKEY_free>;
using KeyContext = Owned<EVP_PKEY_CTX, EVP_PKEY_CTX_free>;
using ParameterBuilder = Owned<OSSL_PARAM_BLD, OSSL_PARAM_BLD_free>;

/// The thread's error queue is shared with TLS, which would take a leftover entry for an error of its own.
void dropLibraryErrors() {
    ERR_clear_error();
}

void require(bool succeeded, const char* failure) {
    if (succeeded)
        return;
    dropLibraryErrors();
    throw CryptoException(failure);
}

/// Never null: to OpenSSL a null pointer means "no argument", which is not the same as an empty one.
const unsigned char* in(QByteArrayView bytes) {
    return reinterpret_cast<const unsigned char*>(bytes.isNull() ? "" : bytes.data());
}

unsigned char* out(QByteArray& bytes) {
    return reinterpret_cast<unsigned char*>(bytes.data());
}

size_t sizeOf(QByteArrayView bytes) {
    return static_cast<size_t>(bytes.size());
}

int intSizeOf(QByteArrayView bytes) {
    require(std::in_range<int>(bytes.size()), "input too large");
    return static_cast<int>(bytes.size());
}

enum class Direction { decrypt = 0, encrypt = 1 };

CipherContext startGcm(Direction direction, QByteArrayView key, QByteArrayView nonce, QByteArrayView associatedData) {
    require(key.size() == aesKeySize && nonce.size() == gcmNonceSize, "AES-GCM key or nonce of the wrong size");
    CipherContext context(EVP_CIPHER_CTX_new());
    int written = 0;
    require(context &&
                EVP_CipherInit_ex(context.get(), EVP_aes_256_gcm(), nullptr, in(key), in(nonce),
                                  std::to_underlying(direction)) == 1 &&
                EVP_CipherUpdate(context.get(), nullptr, &written, in(associatedData), intSizeOf(associatedData)) == 1,
            "AES-GCM set-up failed");
    return context;
}

QByteArray runGcm(const CipherContext& context, QByteArrayView input) {
    QByteArray output(input.size(), '\0');
    int written = 0;
    require(EVP_CipherUpdate(context.get(), out(output), &written, in(input), intSizeOf(input)) == 1, "AES-GCM failed");
    return output;
}

bool finishGcm(const CipherContext& context) {
    unsigned char unused = 0; // GCM holds back no bytes.
    int written = 0;
    return EVP_CipherFinal_ex(context.get(), &unused, &written) == 1;
}

BigNumber toBigNumber(QByteArrayView bigEndian) {
    BigNumber number(BN_bin2bn(in(bigEndian), intSizeOf(bigEndian), nullptr));
    require(number != nullptr, "out of memory");
    return number;
}

ParameterBuilder p256Parameters() {
    ParameterBuilder builder(OSSL_PARAM_BLD_new());
    require(builder && OSSL_PARAM_BLD_push_utf8_string(builder.get(), OSSL_PKEY_PARAM_GROUP_NAME, curveName, 0) == 1,
            "P-256 set-up failed");
    return builder;
}

/// Null when the library refuses the key's value.
Key importKey(const ParameterBuilder& builder, int selection) {
    const Owned<OSSL_PARAM, OSSL_PARAM_free> parameters(OSSL_PARAM_BLD_to_param(builder.get()));
    const KeyContext context(EVP_PKEY_CTX_new_from_name(nullptr, "EC", nullptr));
    require(parameters && context && EVP_PKEY_fromdata_init(context.get()) == 1, "P-256 set-up failed");
    EVP_PKEY* key = nullptr;
    if (EVP_PKEY_fromdata(context.get(), &key, selection, parameters.get()) != 1)
        dropLibraryErrors();
    return Key(key);
}

Key importPoint(QByteArrayView point) {
    const auto builder = p256Parameters();
    require(OSSL_PARAM_BLD_push_octet_string(builder.get(), OSSL_PKEY_PARAM_PUB_KEY, in(point), sizeOf(point)) == 1,
            "P-256 set-up failed");
    return importKey(builder, EVP_PKEY_PUBLIC_KEY);
}

Key importScalar(QByteArrayView scalar) {
    const auto builder = p256Parameters();
    const auto number = toBigNumber(scalar);
    require(OSSL_PARAM_BLD_push_BN(builder.get(), OSSL_PKEY_PARAM_PRIV_KEY, number.get()) == 1, "P-256 set-up failed");
    return importKey(builder, EVP_PKEY_KEYPAIR);
}

QByteArray toDerSignature(QByteArrayView signature) {
    const Owned<ECDSA_SIG, ECDSA_SIG_free> pair(ECDSA_SIG_new());
    auto r = toBigNumber(signature.first(p256ScalarSize));
    auto s = toBigNumber(signature.last(p256ScalarSize));
    require(pair && ECDSA_SIG_set0(pair.get(), r.release(), s.release()) == 1, "out of memory");
    const int size = i2d_ECDSA_SIG(pair.get(), nullptr);
    require(size > 0, "signature encoding failed");
    QByteArray der(size, '\0');
    unsigned char* cursor = out(der);
    require(i2d_ECDSA_SIG(pair.get(), &cursor) == size, "signature encoding failed");
    return der;
}

} // namespace

QByteArray randomBytes(qsizetype count) {
    QByteArray bytes(count, '\0');
    require(RAND_bytes(out(bytes), intSizeOf(bytes)) == 1, "the random generator failed");
    return bytes;
}

bool constantTimeEquals(QByteArrayView left, QByteArrayView right) {
    return left.size() == right.size() && CRYPTO_memcmp(in(left), in(right), sizeOf(left)) == 0;
}

QByteArray sha256(QByteArrayView data) {
    QByteArray digest(sha256Size, '\0');
    require(EVP_Digest(in(data), sizeOf(data), out(digest), nullptr, EVP_sha256(), nullptr) == 1, "SHA-256 failed");
    return digest;
}

QString sha256Hex(QByteArrayView data) {
    return QString::fromLatin1(sha256(data).toHex());
}

QByteArray hmacSha256(QByteArrayView key, QByteArrayView data) {
    QByteArray mac(sha256Size, '\0');
    require(EVP_Q_mac(nullptr, "HMAC", nullptr, "SHA256", nullptr, in(key), sizeOf(key), in(data), sizeOf(data),
                      out(mac), sizeOf(mac), nullptr) != nullptr,
            "HMAC failed");
    return mac;
}

QByteArray hkdfSha256(QByteArrayView keyMaterial, QByteArrayView salt, QByteArrayView info, qsizetype length) {
    const KeyContext context(EVP_PKEY_CTX_new_id(EVP_PKEY_HKDF, nullptr));
    QByteArray derived(length, '\0');
    size_t size = sizeOf(derived);
    require(context && EVP_PKEY_derive_init(context.get()) == 1 &&
                EVP_PKEY_CTX_set_hkdf_md(context.get(), EVP_sha256()) == 1 &&
                EVP_PKEY_CTX_set1_hkdf_key(context.get(), in(keyMaterial), intSizeOf(keyMaterial)) == 1 &&
                EVP_PKEY_CTX_set1_hkdf_salt(context.get(), in(salt), intSizeOf(salt)) == 1 &&
                EVP_PKEY_CTX_add1_hkdf_info(context.get(), in(info), intSizeOf(info)) == 1 &&
                EVP_PKEY_derive(context.get(), out(derived), &size) == 1,
            "HKDF failed");
    return derived;
}

QByteArray aesGcmEncrypt(QByteArrayView key, QByteArrayView nonce, QByteArrayView plaintext,
                         QByteArrayView associatedData) {
    const auto context = startGcm(Direction::encrypt, key, nonce, associatedData);
    const QByteArray ciphertext = runGcm(context, plaintext);
    QByteArray tag(gcmTagSize, '\0');
    require(finishGcm(context) && EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_GET_TAG, gcmTagSize, out(tag)) == 1,
            "AES-GCM failed");
    return ciphertext + tag;
}

std::optional<QByteArray> aesGcmDecrypt(QByteArrayView key, QByteArrayView nonce, QByteArrayView sealed,
                                        QByteArrayView associatedData) {
    const auto context = startGcm(Direction::decrypt, key, nonce, associatedData);
    if (sealed.size() < gcmTagSize)
        return std::nullopt;
    QByteArray plaintext = runGcm(context, sealed.chopped(gcmTagSize));
    QByteArray tag = sealed.last(gcmTagSize).toByteArray();
    require(EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_TAG, gcmTagSize, out(tag)) == 1, "AES-GCM failed");
    if (finishGcm(context))
        return plaintext;
    dropLibraryErrors();
    return std::nullopt;
}

std::expected<P256PublicKey, PointError> P256PublicKey::fromPoint(QByteArrayView point) {
    if (point.size() != p256PointSize || point.front() != uncompressedPointTag)
        return std::unexpected(PointError::badEncoding);
    if (!importPoint(point)) // The import checks the curve equation, and every point of P-256 is in its one group.
        return std::unexpected(PointError::notOnCurve);
    return P256PublicKey(point.toByteArray());
}

bool P256PublicKey::verify(QByteArrayView message, QByteArrayView signature) const {
    if (signature.size() != p256SignatureSize)
        return false;
    const QByteArray der = toDerSignature(signature);
    const Key key = importPoint(point_);
    const Owned<EVP_MD_CTX, EVP_MD_CTX_free> context(EVP_MD_CTX_new());
    require(key && context && EVP_DigestVerifyInit(context.get(), nullptr, EVP_sha256(), nullptr, key.get()) == 1,
            "ECDSA set-up failed");
    const bool valid = EVP_DigestVerify(context.get(), in(der), sizeOf(der), in(message), sizeOf(message)) == 1;
    dropLibraryErrors();
    return valid;
}

P256KeyPair generateP256KeyPair() {
    const Key key(EVP_PKEY_Q_keygen(nullptr, nullptr, "EC", curveName));
    BIGNUM* exported = nullptr;
    require(key && EVP_PKEY_get_bn_param(key.get(), OSSL_PKEY_PARAM_PRIV_KEY, &exported) == 1,
            "P-256 key generation failed");
    const BigNumber number(exported);

    QByteArray scalar(p256ScalarSize, '\0');
    QByteArray point(p256PointSize, '\0');
    require(BN_bn2binpad(number.get(), out(scalar), p256ScalarSize) == p256ScalarSize &&
                EVP_PKEY_get_octet_string_param(key.get(), OSSL_PKEY_PARAM_ENCODED_PUBLIC_KEY, out(point),
                                                sizeOf(point), nullptr) == 1,
            "P-256 key export failed");
    auto publicKey = P256PublicKey::fromPoint(point);
    require(publicKey.has_value(), "P-256 key export failed");
    return {std::move(scalar), std::move(*publicKey)};
}

QByteArray p256SharedSecret(QByteArrayView privateKey, const P256PublicKey& peer) {
    require(privateKey.size() == p256ScalarSize, "P-256 private key of the wrong size");
    const Key own = importScalar(privateKey);
    const Key other = importPoint(peer.point());
    require(own && other, "P-256 key import failed");
    const KeyContext context(EVP_PKEY_CTX_new_from_pkey(nullptr, own.get(), nullptr));
    QByteArray secret(p256ScalarSize, '\0');
    size_t size = sizeOf(secret);
    require(context && EVP_PKEY_derive_init(context.get()) == 1 &&
                EVP_PKEY_derive_set_peer(context.get(), other.get()) == 1 &&
                EVP_PKEY_derive(context.get(), out(secret), &size) == 1 && size == sizeOf(secret),
            "ECDH failed");
    return secret;
}

X25519KeyPair generateX25519KeyPair() {
    const QByteArray privateKey = randomBytes(x25519KeySize);
    return {privateKey, x25519PublicKey(privateKey)};
}

QByteArray x25519PublicKey(QByteArrayView privateKey) {
    const Key key(EVP_PKEY_new_raw_private_key(EVP_PKEY_X25519, nullptr, in(privateKey), sizeOf(privateKey)));
    QByteArray publicKey(x25519KeySize, '\0');
    size_t size = sizeOf(publicKey);
    require(key && EVP_PKEY_get_raw_public_key(key.get(), out(publicKey), &size) == 1, "X25519 failed");
    return publicKey;
}

} // namespace zz::crypto
