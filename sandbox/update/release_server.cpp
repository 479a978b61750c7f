#include "sandbox/update/release_server.h"

#include <QRegularExpression>

namespace zz::sandbox {

void publishRelease(Database& database, const QJsonObject& document) {
    database.put("app_versions", "windows", document);
}

ReleaseServer::ReleaseServer(ServerOptions options) : HttpServer(std::move(options)) {
    routeDeferred("GET", "/*", [this](const Exchange& exchange) { answer(exchange); });
}

void ReleaseServer::sendRest() {
    for (const auto& [exchange, rest] : std::exchange(stalled_, {})) {
        exchange.write(rest);
        exchange.close();
    }
}

QStringList ReleaseServer::ranges() const {
    QStringList ranges;
    for (const Request& request : requests())
        ranges << request.header("range");
    return ranges;
}

Reply ReleaseServer::replyTo(const Request& request, const Quirk& quirk) const {
    if (quirk.status != 0)
        return Reply::html("<h1>Not now</h1>", quirk.status);
    const QRegularExpressionMatch range = QRegularExpression(R"(^bytes=(\d+)-$)").match(request.header("range"));
    if (!range.hasMatch() || quirk.ignoreRange)
        return {.body = file, .chunked = quirk.hideLength};

    const qsizetype from = quirk.servedFrom.value_or(range.captured(1).toLongLong());
    if (from >= file.size())
        return {.status = 416, .headers = {{"Content-Range", QString("bytes */%1").arg(file.size())}}};
    const qsizetype until = quirk.servedUntil.value_or(file.size());
    Reply partial{.status = 206, .body = file.mid(from, until - from), .chunked = quirk.hideLength};
    if (!quirk.hideRange)
        partial.headers = {
            {"Content-Range",
             quirk.range.value_or(QString("bytes %1-%2/%3").arg(from).arg(file.size() - 1).arg(file.size()))}};
    if (quirk.length)
        partial.headers.append({"Content-Length", QString::number(*quirk.length)});
    return partial;
}

void ReleaseServer::answer(const Exchange& exchange) {
    const Quirk quirk = quirks.isEmpty() ? Quirk() : quirks.takeFirst();
    const Reply reply = replyTo(exchange.request(), quirk);
    if (!quirk.cutAfter)
        return exchange.reply(reply);

    const QByteArray wire = reply.serialized();
    const qsizetype cut = wire.indexOf("\r\n\r\n") + 4 + *quirk.cutAfter;
    exchange.write(wire.left(cut));
    if (quirk.stall)
        stalled_.append({exchange, wire.mid(cut)});
    else
        exchange.close();
}

} // namespace zz::sandbox
