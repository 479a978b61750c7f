#include "sandbox/notices/notice_host.h"

#include <QDateTime>
#include <QDir>

#include <openssl/core_names.h>
#include <openssl/ec.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rand.h>

namespace zz::sandbox {
namespace {

void require(bool success) {
    if (!success)
        throw std::runtime_error("the notice publisher failed");
}

unsigned char* raw(QByteArray& bytes) {
    return reinterpret_cast<unsigned char*>(bytes.data());
}

const unsigned char* raw(const QByteArray& bytes) {
    return reinterpret_cast<const unsigned char*>(bytes.constData());
}

constexpr int nonceSize = 12;

QByteArray randomBytes(int count) {
    QByteArray bytes(count, 0);
    require(RAND_bytes(raw(bytes), count) == 1);
    return bytes;
}

} // namespace

NoticePublisher::NoticePublisher() : signingKey_(EVP_EC_gen("P-256"), EVP_PKEY_free), aesKey_(randomBytes(32)) {
    require(bool(signingKey_));
}

NoticePublisher::NoticePublisher(const QByteArray& signingKeyPem, QByteArray aesKey) : aesKey_(std::move(aesKey)) {
    const std::shared_ptr<BIO> text(BIO_new_mem_buf(signingKeyPem.constData(), int(signingKeyPem.size())), BIO_free);
    signingKey_.reset(PEM_read_bio_PrivateKey(text.get(), nullptr, nullptr, nullptr), EVP_PKEY_free);
    require(signingKey_ && EVP_PKEY_is_a(signingKey_.get(), "EC") && aesKey_.size() == 32);
}

QByteArray NoticePublisher::sign(const QByteArray& text) const {
    const std::shared_ptr<EVP_MD_CTX> context(EVP_MD_CTX_new(), EVP_MD_CTX_free);
    QByteArray der(EVP_PKEY_get_size(signingKey_.get()), 0);
    std::size_t size = der.size();
    require(EVP_DigestSignInit(context.get(), nullptr, EVP_sha256(), nullptr, signingKey_.get()) == 1 &&
            EVP_DigestSign(context.get(), raw(der), &size, raw(text), text.size()) == 1);

    const unsigned char* cursor = raw(der);
    const std::shared_ptr<ECDSA_SIG> pair(d2i_ECDSA_SIG(nullptr, &cursor, long(size)), ECDSA_SIG_free);
    QByteArray signature(64, 0);
    BN_bn2binpad(ECDSA_SIG_get0_r(pair.get()), raw(signature), 32);
    BN_bn2binpad(ECDSA_SIG_get0_s(pair.get()), raw(signature) + 32, 32);
    return "sig: " + signature.toBase64() + '\n' + text;
}

QByteArray NoticePublisher::encrypt(const QByteArray& text) const {
    return encrypt(text, randomBytes(nonceSize));
}

QByteArray NoticePublisher::encrypt(const QByteArray& text, const QByteArray& nonce) const {
    require(nonce.size() == nonceSize);
    const QByteArray magic = "QZN1";
    QByteArray cipher(text.size(), 0);
    QByteArray tag(16, 0);
    int size = 0;
    const std::shared_ptr<EVP_CIPHER_CTX> context(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
    require(EVP_EncryptInit_ex(context.get(), EVP_aes_256_gcm(), nullptr, raw(aesKey_), raw(nonce)) == 1 &&
            EVP_EncryptUpdate(context.get(), nullptr, &size, raw(magic), int(magic.size())) == 1 &&
            EVP_EncryptUpdate(context.get(), raw(cipher), &size, raw(text), int(text.size())) == 1 &&
            EVP_EncryptFinal_ex(context.get(), raw(tag), &size) == 1 &&
            EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_GET_TAG, int(tag.size()), raw(tag)) == 1);
    return magic + (nonce + cipher + tag).toBase64();
}

QByteArray NoticePublisher::publicKeyText() const {
    QByteArray point(65, 0);
    std::size_t size = 0;
    require(
        EVP_PKEY_get_octet_string_param(signingKey_.get(), OSSL_PKEY_PARAM_PUB_KEY, raw(point), point.size(), &size));
    return point.toBase64();
}

void NoticePublisher::writeKeys(const QString& folder) const {
    QDir().mkpath(folder);
    for (const auto& [name, text] : {std::pair("notice_pub.b64", publicKeyText()), {"notice_key.b64", aesKeyText()}}) {
        QFile file(QDir(folder).filePath(name));
        require(file.open(QIODevice::WriteOnly) && file.write(text + '\n') > 0);
    }
}

NoticeHost::NoticeHost(ServerOptions options) : server(std::move(options)) {}

void NoticeHost::serve(const QByteArray& bytes) {
    const QString etag = QString("\"v%1\"").arg(++version_);
    server.route("GET", path, [bytes, etag](const Request& request) {
        const bool known = request.header("If-None-Match") == etag;
        return (known ? Reply{.status = 304} : Reply::text(bytes)).withHeader("ETag", etag);
    });
}

QByteArray sampleNotices(const QDateTime& now) {
    const auto daysAgo = [&](int days) { return now.addDays(-days).toUTC().toString(Qt::ISODate); };
    return QString(R"(id: maintenance
title: Maintenance in Frankfurt tonight
level: important
icon: works
date: %1

The Frankfurt servers restart between 02:00 and 02:30 UTC. The automatic choice will move you to another one.
---
id: release
title: A new version is out
icon: update
date: %2
link: What's new | https://www.example.com/news

It connects faster on networks that block DNS.
---
id: welcome
title: Welcome
icon: star
date: %3

A few tips for a good start:

1. Leave the server on automatic.
2. Press the round button.
3. Close the window: the tray icon shows the state.
4. Add exceptions for sites that refuse a VPN.
5. Turn on launch at login.
6. Sign in to use the premium servers.
7. Write to support if anything is unclear.
)")
        .arg(daysAgo(0), daysAgo(2), daysAgo(30))
        .toUtf8();
}

} // namespace zz::sandbox
