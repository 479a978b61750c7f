#include "core/crypto/crypto.h"

#include <gtest/gtest.h>

namespace zz::crypto {
namespace {

QByteArray hex(const char* digits) {
    return QByteArray::fromHex(digits);
}

QByteArray flipped(QByteArray bytes, qsizetype index) {
    bytes[index] = static_cast<char>(bytes[index] ^ 1);
    return bytes;
}

// The key of RFC 6979, A.2.5.
const QByteArray signerPoint = hex("04 60FED4BA255A9D31C961EB74C6356D68C049B8923B61FA6CE669622E60F29FB6"
                                   "7903FE1008B8BC99A41AE9E95628BC64F2F1B20C2D7E9F5177A3C294D4462299");

TEST(Crypto, DigestsMatchThePublishedVectors) {
    EXPECT_EQ(sha256Hex("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    EXPECT_EQ(sha256Hex({}), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    // RFC 4231, case 2.
    EXPECT_EQ(hmacSha256("Jefe", "what do ya want for nothing?"),
              hex("5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843"));
    // RFC 5869, cases 1 and 3.
    const QByteArray material(22, '\x0b');
    EXPECT_EQ(hkdfSha256(material, hex("000102030405060708090a0b0c"), hex("f0f1f2f3f4f5f6f7f8f9"), 42),
              hex("3cb25f25faacd57a90434f64d0362f2a2d2d0a90cf1a5a4c5db02d56ecc4c5bf34007208d5b887185865"));
    EXPECT_EQ(hkdfSha256(material, {}, {}, 42),
              hex("8da4e775a563c18f715f802a063c5a31b8a11f5c5ee1879ec3454e5f3c738d2d9d201395faa4b61a96c8"));
}

// Cases 13 and 16 of the GCM paper by McGrew and Viega.
TEST(Crypto, AesGcmMatchesThePublishedVectorsAndRefusesAnyChange) {
    const QByteArray emptySealed = hex("530f8afbc74536b9a963b4f1c4cb738b");
    EXPECT_EQ(aesGcmEncrypt(QByteArray(32, 0), QByteArray(12, 0), {}), emptySealed);
    EXPECT_EQ(aesGcmDecrypt(QByteArray(32, 0), QByteArray(12, 0), emptySealed), QByteArray());
    EXPECT_FALSE(aesGcmDecrypt(QByteArray(32, 0), QByteArray(12, 0), emptySealed.chopped(1)));

    const QByteArray key = hex("feffe9928665731c6d6a8f9467308308feffe9928665731c6d6a8f9467308308");
    const QByteArray nonce = hex("cafebabefacedbaddecaf888");
    const QByteArray header = hex("feedfacedeadbeeffeedfacedeadbeefabaddad2");
    const QByteArray plain = hex("d9313225f88406e5a55909c5aff5269a86a7a9531534f7da2e4c303d8a318a72"
                                 "1c3c0c95956809532fcf0e2449a6b525b16aedf5aa0de657ba637b39");
    const QByteArray sealed = hex("522dc1f099567d07f47f37a32a84427d643a8cdcbfe5c0c97598a2bd2555d1aa"
                                  "8cb08e48590dbb3da7b08b1056828838c5f61e6393ba7a0abcc9f662"
                                  "76fc6ece0f4e1768cddf8853bb2d551b");
    EXPECT_EQ(aesGcmEncrypt(key, nonce, plain, header), sealed);
    EXPECT_EQ(aesGcmDecrypt(key, nonce, sealed, header), plain);
    for (qsizetype i = 0; i < sealed.size(); ++i)
        EXPECT_FALSE(aesGcmDecrypt(key, nonce, flipped(sealed, i), header)) << i;
    EXPECT_FALSE(aesGcmDecrypt(key, nonce, sealed, flipped(header, 0)));
    EXPECT_THROW(aesGcmEncrypt(key.chopped(1), nonce, plain), CryptoException);
    EXPECT_THROW(aesGcmDecrypt(key, nonce.chopped(1), sealed), CryptoException);
}

TEST(Crypto, OnlyUncompressedPointsOnTheCurveAreKeys) {
    EXPECT_EQ(P256PublicKey::fromPoint(signerPoint).value().point(), signerPoint);
    const std::pair<QByteArray, PointError> refused[]{
        {{}, PointError::badEncoding},
        {hex("03") + signerPoint.mid(1, 32), PointError::badEncoding},
        {hex("07") + signerPoint.mid(1), PointError::badEncoding},
        {flipped(signerPoint, 64), PointError::notOnCurve},
        {hex("04") + QByteArray(64, 0), PointError::notOnCurve},
        {hex("04") + QByteArray(64, '\xff'), PointError::notOnCurve},
    };
    for (const auto& [point, error] : refused)
        EXPECT_TRUE(P256PublicKey::fromPoint(point) == std::unexpected(error)) << point.toHex().constData();
}

TEST(Crypto, EcdsaAcceptsThePublishedSignatureAndNoOther) {
    const auto key = P256PublicKey::fromPoint(signerPoint).value();
    const QByteArray signature = hex("EFD48B2AACB6A8FD1140DD9CD45E81D69D2C877B56AAF991C34D0EA84EAF3716"
                                     "F7CB1C942D657C41D436C7A1B6E29F65F3E900DBB9AFF4064DC4AB2F843ACDA8");
    EXPECT_TRUE(key.verify("sample", signature));
    EXPECT_FALSE(key.verify("sampld", signature));
    for (const QByteArray& wrong : {flipped(signature, 0), flipped(signature, 63), signature.chopped(1),
                                    QByteArray(64, 0), QByteArray(64, '\xff')})
        EXPECT_FALSE(key.verify("sample", wrong));
}

TEST(Crypto, EcdhMatchesThePublishedVectorAndFreshPairsAgree) {
    // RFC 5903, 8.1.
    const auto peer = P256PublicKey::fromPoint(hex("04 D12DFB5289C8D4F81208B70270398C342296970A0BCCB74C736FC7554494BF63"
                                                   "56FBF3CA366CC23E8157854C13C58D6AAC23F046ADA30F8353E74F33039872AB"));
    EXPECT_EQ(p256SharedSecret(hex("C88F01F510D9AC3F70A292DAA2316DE544E9AAB8AFE84049C62A9C57862D1433"), peer.value()),
              hex("D6840F6B42F6EDAFD13116E0E12565202FEF8E9ECE7DCE03812464D04B9442DE"));

    const auto one = generateP256KeyPair();
    const auto other = generateP256KeyPair();
    EXPECT_NE(one.privateKey, other.privateKey);
    EXPECT_EQ(p256SharedSecret(one.privateKey, other.publicKey), p256SharedSecret(other.privateKey, one.publicKey));
}

TEST(Crypto, X25519MatchesThePublishedVectorAndPairsAreFresh) {
    // RFC 7748, 6.1; this private key is not clamped.
    EXPECT_EQ(x25519PublicKey(hex("77076d0a7318a57d3c16c17251b26645df4c2f87ebc0992ab177fba51db92c2a")),
              hex("8520f0098930a754748b7ddcb43ef75a0dbf3a0d26381af4eba4a98eaa9b4e6a"));
    const auto pair = generateX25519KeyPair();
    EXPECT_EQ(pair.publicKey, x25519PublicKey(pair.privateKey));
    EXPECT_NE(pair.privateKey, generateX25519KeyPair().privateKey);
}

TEST(Crypto, ConstantTimeComparisonSeesEveryDifference) {
    EXPECT_TRUE(constantTimeEquals("secret", "secret"));
    EXPECT_FALSE(constantTimeEquals("secret", "secreT"));
    EXPECT_FALSE(constantTimeEquals("secret", "secrets"));
}

} // namespace
} // namespace zz::crypto
