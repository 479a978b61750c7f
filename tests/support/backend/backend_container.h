/// The app's real backend link against the whole local service.
///
///     BackendContainer app;
///     app.service.backend.database.put("plans", "month", {{"price", 5}});
///     const backend::User user = app.signIn();       // or app.connect(), as a guest
///     app.server().setFault(sandbox::Fault::refuse); // the endpoint in use
#pragma once

#include "core/appwrite/appwrite_providers.h"
#include "sandbox/seams/service_seams.h"
#include "sandbox/service/local_service.h"
#include "support/backend/backend_installs.h"
#include "support/core/store_container.h"

namespace zz::test {

inline const QString testEmail = "ann@example.test";
inline const QString testPassword = "correct-horse-7";

/// The service, with this process pointed at it. On its own it outlasts containers, for tests of a restart.
struct BackendWorld {
    BackendInstalls installs;
    sandbox::LocalService service;
    sandbox::ServiceSeams seams{service.access()};
};

/// One run of the app in a world: the stores are loaded and the auth storage is installed. Nothing is connected yet.
class BackendRun : public StoreContainer {
public:
    explicit BackendRun(sandbox::LocalService& service);
    /// Cuts what is still under way and lets it end while the run's providers and clock are there.
    ~BackendRun();
    Q_DISABLE_COPY_MOVE(BackendRun)

    /// Runs the search for an endpoint, if it has not run yet. Throws what it failed with.
    backend::Client connect();
    /// Connects, adds the user unless it exists, signs in and copies the session to all hosts.
    backend::User signIn(const QString& email = testEmail, const QString& password = testPassword);
    /// Connects, and gives the server behind the endpoint in use.
    sandbox::HttpServer& server();

private:
    sandbox::LocalService& service_;
};

/// The keys of the installed auth storage's cookie entries, of the listed hosts, of `settings`' hosts and ".domains",
/// that keep a session cookie, read as the cookie jar reads them. A damaged entry counts as holding one.
QStringList entriesWithSessionCookies(const BuildSettings::Backend& settings);

class BackendContainer : public BackendWorld, public BackendRun {
public:
    /// `prepare` may start other stand-ins and enter them in `service.settings()`.
    explicit BackendContainer(const std::function<void(sandbox::LocalService&)>& prepare = {});
};

} // namespace zz::test
