#include "sandbox/service/gateway.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace zz::sandbox {
namespace {

constexpr qint64 maxSkewSeconds = 300;
constexpr auto envelopeType = "application/octet-stream";

Request requestOf(const QJsonObject& object) {
    Request request;
    request.method = object["m"].toString();
    request.target = object["p"].toString();
    request.body = QByteArray::fromBase64(object["b"].toString().toLatin1());
    const QJsonObject headers = object["h"].toObject();
    for (const QString& name : headers.keys())
        request.headers.emplace_back(name, headers[name].toString());
    return request;
}

/// A repeated header becomes one member, its values joined by commas.
QByteArray replyObject(const Reply& reply) {
    QJsonObject headers;
    for (const auto& [name, value] : reply.headers)
        headers.insert(name, headers.contains(name) ? QString(headers.value(name).toString() + ',' + value) : value);
    const QJsonObject object{{"s", reply.status}, {"h", headers}, {"b", QString::fromLatin1(reply.body.toBase64())}};
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

} // namespace

Gateway::Gateway(HttpServer& server, Origin origin) : origin_(std::move(origin)) {
    server.route("POST", "/e", [this](const Request& post) { return answer(post); });
}

Reply Gateway::answer(const Request& post) {
    const auto envelope = key_.open(post.body);
    if (!envelope || post.header("Content-Type") != envelopeType)
        return Reply::text("bad envelope", 400);
    opened_ << envelope->plaintext;
    const QJsonObject object = QJsonDocument::fromJson(envelope->plaintext).object();
    if (now && qAbs(object["t"].toInteger() - now()) > maxSkewSeconds)
        return Reply::text("stale envelope", 403);

    const QByteArray plaintext = replyObject(origin_(requestOf(object)));
    const QByteArray sealed = envelope->sealReply(alterReply ? alterReply(plaintext) : plaintext);
    return {200, {{"Content-Type", envelopeType}}, alterEnvelope ? alterEnvelope(sealed) : sealed};
}

} // namespace zz::sandbox
