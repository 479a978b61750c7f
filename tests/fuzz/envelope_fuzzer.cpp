// No forged envelope opens, and whatever a gateway seals gives a response or the transport's own error. The gateway is
// the local stand-in, written apart from the app, so what either seals the other opens to the same bytes.

#include "core/appwrite/sealed_http_client.h"
#include "require.h"
#include "sandbox/service/gateway_key.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace zz;
    using fuzz::require;
    static const sandbox::GatewayKey gateway;
    static const SealedSession session =
        SealedSession::create(SealedSession::parseServerKey(QString::fromLatin1(gateway.publicPoint().toBase64())));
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

    // The bytes as a request that the gateway opens, and as its reply to it, which no changed byte lets through.
    const std::optional<sandbox::OpenedEnvelope> request = gateway.open(session.seal(bytes));
    require(request && request->plaintext == bytes);
    QByteArray reply = request->sealReply(bytes);
    require(session.open(reply) == bytes);
    reply[(bytes.size() + (bytes.isEmpty() ? 0 : uchar(bytes[0]))) % reply.size()] ^= 1;
    try {
        session.open(reply);
        std::abort();
    } catch (const SealedEnvelopeException&) {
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
