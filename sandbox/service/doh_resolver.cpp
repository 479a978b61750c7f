#include "sandbox/service/doh_resolver.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace zz::sandbox {

void addDohRoute(HttpServer& server, const QString& path, std::function<QStringList(const QString&)> resolve) {
    server.route("GET", path, [resolve = std::move(resolve)](const Request& request) {
        constexpr int noSuchDomain = 3;
        if (request.header("Accept") != "application/dns-json" || request.queryValue("type") != "A")
            return Reply::text("unsupported query", 400);
        const QString name = request.queryValue("name");
        QJsonArray records;
        for (const QString& address : resolve(name))
            records << QJsonObject{{"name", name + '.'}, {"type", 1}, {"TTL", 300}, {"data", address}};
        const QJsonObject answer =
            records.isEmpty() ? QJsonObject{{"Status", noSuchDomain}} : QJsonObject{{"Status", 0}, {"Answer", records}};
        return Reply{200, {{"Content-Type", "application/dns-json"}}, QJsonDocument(answer).toJson()};
    });
}

} // namespace zz::sandbox
