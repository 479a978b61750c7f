/// How long the UI thread is held while 5,000 servers are fetched, and while each of them is then changed.

#include "bench/bench.h"
#include "core/appwrite/appwrite_providers.h"
#include "features/server/notifier/server_list_notifier.h"
#include "sandbox/backend/backend.h"
#include "support/core/store_container.h"
#include "support/environment.h"
#include "support/waiting.h"

#include <QCoreApplication>

namespace zz {
namespace {

constexpr int serverCount = 5000;
constexpr int changesPerTurn = 20;
constexpr double stallLimitMs = 50;

void put(sandbox::Backend& backend, int number, const QString& city) {
    const QString id = QString::number(100 + number);
    const QString link =
        "vless://11111111-2222-3333-4444-555555555555@node" + id +
        ".example:443?security=reality&sni=cover.example&fp=chrome&sid=0123abcd&pbk=" + QString(43, 'k');
    backend.database.put("public_servers", id, {{"country", "Germany"}, {"city", city}, {"url", link}});
}

void measure() {
    const BuildSettings settings = loopbackSettings();
    sandbox::Backend backend({settings.backend.projectId, settings.backend.databaseId});
    sandbox::HttpServer& server = backend.addEndpoint();
    for (const QString& collection : settings.catalogue.collections)
        backend.database.addCollection(collection);
    for (int number = 0; number < serverCount; ++number)
        put(backend, number, "Berlin");
    // The stand-in shares this thread, so its large reply is made beforehand.
    const QJsonObject all = backend.database.list("public_servers", {R"({"method":"limit","values":[5000]})"}, {});
    server.route("GET", "/v1/databases/{database}/collections/public_servers/documents",
                 sandbox::Reply::json(QJsonDocument(all).toJson(QJsonDocument::Compact)));

    test::StoreContainer container;
    container.overrideWithValue(clockProvider, &systemClock());
    const auto client = backend::createClient();
    client->setEndpoint(server.url("/v1")).setProject(settings.backend.projectId);
    container.overrideWithValue(appwriteClientProvider, AsyncValue<backend::Client>::data(client));
    const auto lastIsIn = [&](const QString& city) {
        const auto servers = container.read(serverListProvider).valueOr({});
        return servers.size() == serverCount && servers.constLast().city == city;
    };
    {
        bench::StallMeter stalls;
        test::waitUntil([&] { return lastIsIn("Berlin") && container.read(appwriteRealtimeProvider)->isConnected(); });
        bench::reportLimit("catalogue: longest stall, 5,000 servers load", stalls.longestMs(), "ms", stallLimitMs);
    }
    bench::StallMeter stalls;
    QTimer changes;
    int changed = 0;
    changes.callOnTimeout([&] {
        for (int i = 0; i < changesPerTurn && changed < serverCount; ++i)
            put(backend, changed++, "Hamburg");
    });
    changes.start(5ms);
    test::waitUntil([&] { return lastIsIn("Hamburg"); });
    bench::reportLimit("catalogue: longest stall, 5,000 servers change", stalls.longestMs(), "ms", stallLimitMs);
}

} // namespace
} // namespace zz

int main(int argc, char** argv) {
    const QCoreApplication app(argc, argv);
    const zz::test::TemporaryHome home;
    zz::measure();
    return zz::bench::exitCode();
}
