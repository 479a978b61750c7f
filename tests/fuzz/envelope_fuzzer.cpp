// No forged envelope opens, and whatever a gateway seals gives a response or the transport's own error. The gateway is
// the local stand-in, written apart from the app, so what either seals the other opens to the same bytes: a reply that
// it seals opens to the status, headers and body put in it, and no changed byte lets it through. The gateway's key
// reads as its point however its text is wrapped, and a changed byte of the point is refused.

#include "core/appwrite/sealed_http_client.h"
#include "require.h"
#include "sandbox/service/gateway_key.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace {

using namespace zz;
using fuzz::require;

template <class Exception, class F> void refused(F call) {
    try {
        call();
    } catch (const Exception&) {
        return;
    }
    std::abort();
}

QList<net::Headers::Field> sorted(const net::Headers& headers) {
    QList<net::Headers::Field> fields(headers.begin(), headers.end());
    std::sort(fields.begin(), fields.end(), [](const auto& left, const auto& right) {
        return std::pair(left.name, left.value) < std::pair(right.name, right.value);
    });
    return fields;
}

/// As the gateway writes a reply: the status, the headers as one object and the body in base64.
QByteArray replyObject(int status, const QJsonObject& headers, const QByteArray& body) {
    return QJsonDocument(QJsonObject{{"s", status}, {"h", headers}, {"b", QString::fromLatin1(body.toBase64())}})
        .toJson(QJsonDocument::Compact);
}

/// The bytes as a reply: two for the status, then lines of "name:value" up to an empty one, then the body.
void checkReply(const QByteArray& bytes, const SealedSession& session, const sandbox::OpenedEnvelope& request) {
    const int status = bytes.size() < 2 ? 200 : qint16(quint16(uchar(bytes[0])) << 8 | uchar(bytes[1]));
    const QByteArray rest = bytes.mid(2);
    const qsizetype headEnd = rest.indexOf("\n\n");
    QJsonObject headers;
    for (const QByteArray& line : rest.first(std::max<qsizetype>(headEnd, 0)).split('\n')) {
        if (line.isEmpty())
            continue;
        const qsizetype colon = line.indexOf(':');
        headers.insert(QString::fromUtf8(line.first(std::max<qsizetype>(colon, 0))),
                       QString::fromUtf8(line.sliced(colon + 1)));
    }
    const QByteArray body = headEnd < 0 ? rest : rest.sliced(headEnd + 2);

    QByteArray sealed = request.sealReply(replyObject(status, headers, body));
    const net::HttpResponse response = SealedHttpClient::parseReply(session.open(sealed));
    net::Headers expected;
    for (auto header = headers.begin(); header != headers.end(); ++header)
        expected.add(header.key().toLower(), header.value().toString());
    require(response.status == status && sorted(response.headers) == sorted(expected) && response.body == body);

    sealed[(bytes.size() + (bytes.isEmpty() ? 0 : uchar(bytes.back()))) % sealed.size()] ^= 1;
    refused<SealedEnvelopeException>([&] { session.open(sealed); });
}

/// Any plaintext as a reply: what reads reads the same again once the gateway has written it anew, where no two of its
/// headers share a name.
void checkAnyReply(const QByteArray& bytes) {
    net::HttpResponse response;
    try {
        response = SealedHttpClient::parseReply(bytes);
    } catch (const ClientException&) {
        return;
    }
    QJsonObject headers;
    for (const auto& [name, value] : response.headers)
        headers.insert(name, value);
    if (headers.size() != std::distance(response.headers.begin(), response.headers.end()))
        return;
    const net::HttpResponse again = SealedHttpClient::parseReply(replyObject(response.status, headers, response.body));
    require(again.status == response.status && sorted(again.headers) == sorted(response.headers) &&
            again.body == response.body);
}

/// The key's text with the bytes that are no base64 put in it, one after each character of it; and the point with one
/// byte changed, which the bytes pick.
void checkServerKey(const QByteArray& bytes, const QByteArray& point) {
    QByteArray strays = bytes;
    strays.removeIf([](char c) { return std::isalnum(uchar(c)) || c == '+' || c == '/' || c == '=' || c == '\0'; });
    const QByteArray text = point.toBase64();
    QByteArray wrapped;
    for (qsizetype i = 0; i < text.size(); ++i)
        wrapped += text[i] + (i < strays.size() ? QByteArray(1, strays[i]) : QByteArray());
    require(SealedSession::parseServerKey(QString::fromLatin1(strays.first(std::min<qsizetype>(strays.size(), 8)) +
                                                              wrapped + strays.mid(text.size())))
                .point() == point);

    if (bytes.isEmpty())
        return;
    QByteArray changed = point;
    changed[uchar(bytes[0]) % changed.size()] ^= char(bytes.size() % 255 + 1);
    refused<SealedEnvelopeException>([&] { SealedSession::parseServerKey(QString::fromLatin1(changed.toBase64())); });

    // Any text: what reads is a point that reads again from its own text.
    try {
        const QByteArray read = SealedSession::parseServerKey(QString::fromLatin1(bytes)).point();
        require(SealedSession::parseServerKey(QString::fromLatin1(read.toBase64())).point() == read);
    } catch (const SealedEnvelopeException&) {
    }
}

/// The gateway's key, the same on every run, so that a saved input replays as it failed.
const QByteArray testGatewayKey = QByteArray::fromHex(
    "30770201010420ec5089b590b9b15131b5db441bfa5ad79c1221850759d6165611759f37ca9a23a00a06082a8648ce3d030107a144034200"
    "0494731b64871d2a4f09b5de0389b95ff194239d3fd9c35b7aae09d119646779be47363d22c3f73b1fea518d4947c4283658eefc9665e1ee"
    "e918fda9d4875fcf2e");

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const sandbox::GatewayKey gateway(testGatewayKey);
    static const SealedSession session =
        SealedSession::create(SealedSession::parseServerKey(QString::fromLatin1(gateway.publicPoint().toBase64())));
    // Mutations would never guess the session's point, behind which the decryption lies.
    static const QByteArray ownHeader = session.seal({}).first(2 + crypto::p256PointSize);
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));

    for (const QByteArray& envelope : {bytes, QByteArray(ownHeader + bytes)})
        refused<SealedEnvelopeException>([&] { session.open(envelope); });

    // The bytes as a request that the gateway opens, and as its reply to it, which no changed byte lets through.
    const std::optional<sandbox::OpenedEnvelope> request = gateway.open(session.seal(bytes));
    require(request && request->plaintext == bytes);
    QByteArray reply = request->sealReply(bytes);
    require(session.open(reply) == bytes);
    reply[(bytes.size() + (bytes.isEmpty() ? 0 : uchar(bytes[0]))) % reply.size()] ^= 1;
    refused<SealedEnvelopeException>([&] { session.open(reply); });

    checkReply(bytes, session, *request);
    checkAnyReply(bytes);
    checkServerKey(bytes, gateway.publicPoint());
    return 0;
}
