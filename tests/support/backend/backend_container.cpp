#include "support/backend/backend_container.h"

#include "async/background.h"
#include "async/jobs.h"
#include "backend_sdk/cookie_entry.h"
#include "core/appwrite/appwrite_cookie_sync.h"
#include "net/connection.h"
#include "support/waiting.h"

namespace zz::test {
namespace {

sandbox::LocalService& prepared(sandbox::LocalService& service,
                                const std::function<void(sandbox::LocalService&)>& prepare) {
    if (prepare)
        prepare(service);
    return service;
}

bool holdsSessionCookie(const QList<backend::Cookie>& cookies) {
    return std::ranges::any_of(cookies, &backend::Cookie::isSessionCookie);
}

/// By path, or by domain and path.
template <class Cookies> bool holdsSessionCookie(const Cookies& cookies) {
    return std::ranges::any_of(cookies, [](const auto& inner) { return holdsSessionCookie(inner); });
}

} // namespace

QStringList entriesWithSessionCookies(const BuildSettings::Backend& settings) {
    const auto storage = SecureAuthStorage::installedStorage;
    if (!storage)
        throw Error("the auth storage is not installed");
    QStringList hosts =
        backend::parseIndex(await(storage->read(backend::indexKey)).value_or(QString()), backend::StrayItems::skipped);
    for (const AppwriteServerConfig& server : knownAppwriteServers(settings))
        hosts << QUrl(server.endpoint).host();
    hosts.removeDuplicates();

    QStringList found;
    for (const QString& host : hosts) {
        if (const std::optional<QString> text = await(storage->read(host)); text && !text->isEmpty()) {
            const auto entry = backend::parseHostEntry(*text);
            if (!entry || holdsSessionCookie(*entry))
                found << host;
        }
    }
    if (const std::optional<QString> text = await(storage->read(backend::domainsKey)); text && !text->isEmpty()) {
        const auto entry = backend::parseDomainsEntry(*text);
        if (!entry || holdsSessionCookie(*entry))
            found << backend::domainsKey;
    }
    return found;
}

BackendRun::BackendRun(sandbox::LocalService& service) : StoreContainer(service.settings()), service_(service) {
    await(SecureAuthStorage::install(clock, secureStorage));
}

BackendRun::~BackendRun() {
    // A request that the service holds would otherwise wait past the end of the run, for an answer or a clock.
    waitUntil([this] {
        service_.dropConnections();
        return net::callsUnderWay() == 0 && !hasBackgroundWork() && !runPostedJobs();
    });
}

backend::Client BackendRun::connect() {
    return await(future(appwriteClientProvider));
}

backend::User BackendRun::signIn(const QString& email, const QString& password) {
    if (!service_.backend.accounts.findByEmail(email))
        service_.backend.accounts.add({.email = email, .password = password, .name = "Ann"});
    const backend::Account account(connect());
    await(account.createEmailPasswordSession(email, password));
    await(AppwriteCookieSync::syncToAllServers(knownAppwriteServers(read(settingsProvider).backend),
                                               account.client()->endpoint()));
    return await(account.get());
}

sandbox::HttpServer& BackendRun::server() {
    return service_.serverOf(connect()->endpoint());
}

BackendContainer::BackendContainer(const std::function<void(sandbox::LocalService&)>& prepare)
    : BackendRun(prepared(service, prepare)) {}

} // namespace zz::test
