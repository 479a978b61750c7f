// No forged envelope opens, and whatever a gateway seals gives a response or the transport's own error.

#include "core/appwrite/sealed_http_client.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace zz;
    static const SealedSession session = SealedSession::create(crypto::generateP256KeyPair().publicKey);
    // Mutations would never guess the session's point, behind which the decryption lies.
    static const QByteArray ownHeader = session.seal({}).first(2 + crypto::p256PointSize);
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));

    for (const QByteArray& envelope : {bytes, QByteArray(ownHeader + bytes)}) {
        try {
            session.open(envelope);
            std::abort();
        } catch (const SealedEnvelopeException&) {
        }
    }
    try {
        SealedHttpClient::parseReply(bytes);
    } catch (const ClientException&) {
    }
    try {
        SealedSession::parseServerKey(QString::fromLatin1(bytes));
    } catch (const SealedEnvelopeException&) {
    }
    return 0;
}
