#include "core/appwrite/appwrite_providers.h"

#include "core/appwrite/appwrite_cookie_sync.h"
#include "core/appwrite/appwrite_session_token.h"
#include "core/appwrite/staged_connection.h"
#include "core/logger/logger.h"
#include "core/settings/settings.h"
#include "core/state/ambient.h"

namespace zz {
namespace {

using backend::Client;

Task<std::optional<QString>> readStoredEndpoint(std::shared_ptr<SecureStorage> store) {
    const auto endpoint = co_await attempt(store->read(lastActiveEndpointKey));
    if (!endpoint)
        Logger::bootstrap().warning("Не удалось прочитать сохранённый маршрут", endpoint.error());
    co_return endpoint.value_or(std::nullopt);
}

Task<> storeEndpoint(std::shared_ptr<SecureStorage> store, QString endpoint) {
    if (const auto written = co_await attempt(store->write(lastActiveEndpointKey, endpoint)); !written)
        Logger::bootstrap().warning("Не удалось сохранить маршрут", written.error());
}

Task<Client> buildClient(Ref ref) {
    const Logger& log = Logger::bootstrap();
    if (ref.read(appwriteOfflineModeProvider)) {
        log.info("Офлайн-режим: защищённое подключение не поднимаем");
        co_return ref.read(clientFactoryProvider)->bareClient();
    }

    const auto store = ref.watch(secureStorageProvider);
    const std::optional<QString> stored = co_await readStoredEndpoint(store);
    const std::optional<QString> secret = co_await AppwriteSessionToken::read(store);
    log.info(secret ? QString("Секрет сессии найден (%1 симв.)").arg(secret->size())
                    : QString("Секрет сессии в хранилище отсутствует"));

    const std::optional<QString> failed = ref.read(appwriteFailedEndpointProvider);
    const EndpointHints hints{.preferred = stored == failed ? std::nullopt : stored, .failed = failed};
    const StagedConnection connection = co_await connectStaged(ref, hints);

    if (ref.isCurrent())
        co_await AppwriteSessionToken::capture(connection.client, store);
    // Where the session is not known, the endpoint that knew it stays the first choice.
    if (ref.isCurrent() && !(connection.sessionUnrecognised && stored))
        co_await storeEndpoint(store, connection.config.endpoint);
    if (ref.isCurrent())
        ref.set(appwriteFailedEndpointProvider, std::nullopt);
    co_return connection.client;
}

/// It changes only when the client does, so a failover rebuilds each service once.
const Provider<Client> serviceClientProvider("appwriteServiceClient", [](Ref ref) {
    const Client bare = ref.read(clientFactoryProvider)->bareClient();
    if (ref.watch(appwriteOfflineModeProvider))
        return bare;
    const AsyncValue<Client> client = ref.watch(appwriteClientProvider);
    return client.hasError() ? bare : client.valueOr(bare);
});

} // namespace

const AsyncProvider<Client> appwriteClientProvider("appwriteClient", buildClient);

const Provider<backend::Account> appwriteAccountProvider("appwriteAccount", [](Ref ref) {
    return backend::Account(ref.watch(serviceClientProvider));
});

const Provider<backend::Databases> appwriteDatabasesProvider("appwriteDatabases", [](Ref ref) {
    return backend::Databases(ref.watch(serviceClientProvider), ref.read(settingsProvider).backend.databaseId);
});

const Provider<backend::Functions> appwriteFunctionsProvider("appwriteFunctions", [](Ref ref) {
    return backend::Functions(ref.watch(serviceClientProvider));
});

const Provider<std::shared_ptr<backend::Realtime>> appwriteRealtimeProvider("appwriteRealtime", [](Ref ref) {
    const auto onReport = [](const QString& text) { Logger::app().warning("Подписка на обновления: " + text); };
    return backend::createRealtime(ref.watch(serviceClientProvider),
                                   {.diagnostics = {onReport}, .random = ref.read(randomProvider)});
});

Task<> removeSessionCookies(const Scope& scope) {
    return AppwriteCookieSync::removeSessionCookies(scope.read(clientFactoryProvider)->liveClients());
}

} // namespace zz
