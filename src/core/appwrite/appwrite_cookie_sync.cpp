#include "core/appwrite/appwrite_cookie_sync.h"

#include "backend_sdk/cookie_entry.h"
#include "core/appwrite/secure_auth_storage.h"
#include "core/logger/logger.h"

namespace zz {
namespace {

SerialQueue& queue() {
    static SerialQueue queue;
    return queue;
}

/// So that a Domain attribute that names the old host names the new one.
QString retarget(QString text, const QString& from, const QString& to) {
    return from.isEmpty() || to.isEmpty() ? text : text.replace(from, to);
}

Task<> copyEntry(std::shared_ptr<EncryptedCookieStorage> storage, QString host, QStringList others) {
    const Logger& log = Logger::bootstrap();
    const QString source = (co_await storage->read(host)).value_or(QString());
    if (source.isEmpty()) {
        log.warning("[CookieSync] Source cookie entry not found");
        co_return;
    }
    if (others.isEmpty())
        co_return;

    bool changed = false;
    for (const QString& other : others) {
        const QString copy = retarget(source, host, other);
        changed |= copy != source;
        // This runs at every start, and a write waits for the disk.
        if (co_await storage->read(other) != copy)
            co_await storage->write(other, copy);
    }
    if (!changed)
        log.debug("[CookieSync] Адрес внутри записи не найден — host-only cookie, копия перенесена как есть");

    QStringList index = backend::parseIndex((co_await storage->read(backend::indexKey)).value_or(QString()),
                                            backend::StrayItems::emptyTheList);
    index << others << host;
    index.removeDuplicates();
    co_await storage->write(backend::indexKey, backend::formatIndex(index));
    log.info(QString("[CookieSync] Done. Synced to %1 routes.").arg(others.size()));
}

Task<> sync(AppwriteServers servers, QString activeEndpoint) {
    const auto storage = SecureAuthStorage::installedStorage;
    if (!storage) {
        Logger::bootstrap().warning("[CookieSync] Secure storage not ready, skipping sync");
        co_return;
    }
    const QString host = QUrl(activeEndpoint).host();
    QStringList others;
    for (const AppwriteServerConfig& server : servers)
        others << QUrl(server.endpoint).host();
    others.removeAll(host);
    if (const auto copied = co_await attempt(copyEntry(storage, host, others)); !copied)
        Logger::bootstrap().warning("[CookieSync] Sync failed", copied.error());
}

Task<> removeFrom(std::vector<backend::Client> clients) {
    ErrorPtr failure;
    for (const backend::Client& client : clients) {
        if (const auto removed = co_await attempt(client->cookieJar().removeSessionCookies()); !removed)
            failure = removed.error();
    }
    if (failure)
        std::rethrow_exception(failure);
}

} // namespace

Task<> AppwriteCookieSync::syncToAllServers(AppwriteServers servers, QString activeEndpoint) {
    return queue().add([=] { return sync(servers, activeEndpoint); });
}

Task<> AppwriteCookieSync::removeSessionCookies(std::vector<backend::Client> clients) {
    return queue().add([=] { return removeFrom(clients); });
}

} // namespace zz
