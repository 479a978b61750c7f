#include "support/backend/backend_container.h"

#include "async/background.h"
#include "async/jobs.h"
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

} // namespace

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
