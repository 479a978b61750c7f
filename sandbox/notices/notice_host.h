/// A web host with a notice document on it, and the publisher who signs and encrypts one, with keys made at its start
/// or given to it. Its `server` can be told to misbehave.
#pragma once

#include "sandbox/server/http_server.h"

struct evp_pkey_st;

namespace zz::sandbox {

class NoticePublisher {
public:
    NoticePublisher();
    /// With a P-256 key as PEM text, and the raw AES key.
    NoticePublisher(const QByteArray& signingKeyPem, QByteArray aesKey);

    QByteArray sign(const QByteArray& text) const;
    QByteArray encrypt(const QByteArray& text) const;
    /// With a nonce of 12 bytes that the caller gives, so that the same text gives the same bytes, as a fuzzer needs
    /// to replay an input. A real publisher never uses a nonce twice.
    QByteArray encrypt(const QByteArray& text, const QByteArray& nonce) const;

    QByteArray publicKeyText() const;
    QByteArray aesKeyText() const { return aesKey_.toBase64(); }
    /// Writes the two key files that a build carries.
    void writeKeys(const QString& folder) const;

private:
    std::shared_ptr<evp_pkey_st> signingKey_;
    QByteArray aesKey_;
};

class NoticeHost {
public:
    static constexpr char path[] = "/notices/notices.enc";

    explicit NoticeHost(ServerOptions options = {});

    QString url() const { return server.url(path); }
    /// Serves these bytes under a new ETag, and answers 304 to a request that names it.
    void serve(const QByteArray& bytes);

    HttpServer server;

private:
    int version_ = 0;
};

/// A few notices of every kind, dated relative to `now`.
QByteArray sampleNotices(const QDateTime& now);

} // namespace zz::sandbox
