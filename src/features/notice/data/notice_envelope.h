/// Unwraps a downloaded notice document: the encryption that hides it from its hosts, and the signature that shows it
/// comes from the service. Which of them is required depends on the keys that the build carries.
#pragma once

#include "core/crypto/crypto.h"

namespace zz {

class NoticeEnvelopeException : public Error {
public:
    using Error::Error;
    QString toString() const override { return "NoticeEnvelopeException: " + message(); }
};

struct NoticeKeys {
    /// With it, only signed documents are accepted.
    std::optional<crypto::P256PublicKey> publicKey;
    /// Without it, no encrypted document can be opened.
    std::optional<QByteArray> aesKey;

    /// Takes the texts of the key files; an empty one is no key. An unusable AES key is none too, but an unusable
    /// public key throws: damage must not turn the signature check off.
    static NoticeKeys parse(const QString& aesKeyText, const QString& publicKeyText);
};

struct NoticeEnvelope {
    /// The signed text, ready for the parser. Throws `NoticeEnvelopeException`.
    static QString open(const QString& downloaded, const NoticeKeys& keys);
};

} // namespace zz
