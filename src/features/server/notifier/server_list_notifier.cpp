#include "features/server/notifier/server_list_notifier.h"

#include "core/appwrite/appwrite_providers.h"
#include "core/appwrite/connect_stage.h"
#include "core/appwrite/health_monitor.h"
#include "core/settings/settings.h"
#include "core/state/ambient.h"
#include "features/server/data/server_feed.h"

namespace zz {
namespace {

void reportUnreachable(const Scope& scope) {
    detach(scope.read(appwriteHealthMonitorProvider)->reportUnreachable());
}

/// The feed lives until this build ends.
Task<ServerFeed::Snapshot> startFeed(const Ref& ref, bool offline, std::function<void(ServerFeed::Snapshot)> onChange) {
    const BuildSettings settings = ref.read(settingsProvider);
    auto feed = std::make_shared<ServerFeed>(ServerFeed::Dependencies{
        .clock = *ref.read(clockProvider),
        .random = *ref.read(randomProvider),
        .databases = ref.watch(appwriteDatabasesProvider),
        .realtime = offline ? nullptr : ref.watch(appwriteRealtimeProvider),
        .databaseId = settings.backend.databaseId,
        .collections = settings.catalogue.collections,
        .limit = settings.catalogue.limit,
        .onChange = std::move(onChange),
        .onUnreachable = [ref] { reportUnreachable(ref); },
    });
    feed->setDeferred(ref.read(serverUpdatesDeferredProvider));
    ref.listen(serverUpdatesDeferredProvider, [feed = feed.get()](bool deferred) { feed->setDeferred(deferred); });
    ref.onDispose([feed]() mutable { feed.reset(); });
    return feed->start();
}

} // namespace

const NotifierProvider<ServerListNotifier> serverListProvider("serverList");
const StateProvider<bool> serverListCompleteProvider("serverListComplete", false);
const StateProvider<bool> serverUpdatesDeferredProvider("serverUpdatesDeferred", false);

Task<QList<ServerEntity>> ServerListNotifier::build(Ref ref) {
    const bool offline = ref.watch(appwriteOfflineModeProvider);
    if (!offline) {
        const Result<backend::Client> client = co_await attempt(ref.watchFuture(appwriteClientProvider));
        if (!ref.isCurrent())
            throw Cancelled();
        if (!client) {
            ref.set(serverListCompleteProvider, false);
            reportUnreachable(ref);
            std::rethrow_exception(client.error());
        }
    }

    const auto publish = [this, ref](ServerFeed::Snapshot snapshot) {
        ref.set(serverListCompleteProvider, snapshot.complete);
        if (ref.isCurrent())
            setValue(std::move(snapshot.servers));
    };
    const Result<ServerFeed::Snapshot> first = co_await attempt(startFeed(ref, offline, publish));
    if (ref.isCurrent())
        ref.set(serverListCompleteProvider, first && first->complete);
    if (!first)
        std::rethrow_exception(first.error());
    co_return first->servers;
}

} // namespace zz
