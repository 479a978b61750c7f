#include "account_app.h"

#include "app/routes.h"
#include "core/router/router_view.h"
#include "core/widget/kit.h"
#include "features/auth/data/device_binding.h"
#include "features/auth/notifier/offers.h"
#include "features/auth/notifier/user_sessions.h"
#include "features/auth/notifier/user_subscription.h"
#include "features/auth/view/account_paths.h"
#include "features/intro/intro_notifier.h"
#include "features/server/notifier/server_list_notifier.h"

namespace zz::test {

AccountWorld::AccountWorld() {
    const QJsonObject server{{"country", "Germany"}, {"city", "Berlin"}, {"url", "trojan://x@de.example.test:443"}};
    backend.database.put("public_servers", "101", server);
    backend.database.put("private_servers", "1", server);
    backend.database.addCollection("private_test");
    shop.reserveForSubscribers("private_servers");
    shop.today = QDateTime(QDate(2026, 1, 15), QTime(12, 0), Qt::UTC);
}

AccountApp::AccountApp(AccountWorld& world, const Variant& variant)
    : BackendRun(world.service), window(*this, variant), world_(world) {
    overrideWithValue(deviceIdProvider, [] { return completed(std::optional(testDevice)); });

    await(notifier(introNotifierProvider).complete());
    // The app's own table, less what would read the account, the catalogue or the tunnel before a test asks for it:
    // the navigation beside the pages, and the home page.
    RouteTable table = routeTable(*this);
    table.shell = [](ui::Node pages) { return pages; };
    std::ranges::find(table.routes, "/", &Route::path)->page = [](const Location&) {
        return ui::page(ui::NestedAppBar("Home"), {});
    };
    window.router().setTable(std::move(table));
    window.show(ui::routerView());
}

std::optional<backend::User> AccountApp::restore() {
    connect();
    return await(future(currentUserProvider));
}

void AccountApp::open(const QString& path) {
    restore();
    window.router().go(path);
    settle();
}

void AccountApp::logIn(const QString& email) {
    restore();
    await(notifier(currentUserProvider).login(email, testPassword));
    const sandbox::User& account = *world_.backend.accounts.findByEmail(email);
    const QString session = '"' + world_.backend.accounts.sessionsOf(account.id).last().id + '"';
    waitUntil([&] { return account.prefs["device_sessions"].toString().contains(session); });
}

void AccountApp::openProfile() {
    logIn();
    open(accountPaths::profile);
    await(future(userSubscriptionProvider));
    await(future(userSessionsProvider));
    await(future(availablePlansProvider));
    await(future(serverListProvider));
}

void AccountApp::submitLogin(const QString& email, const QString& password) {
    window.fill(t.auth.login.email(), email);
    window.fill(t.auth.register_.password(), password);
    window.click("#submit");
}

void AccountApp::waitForLocation(const QString& path) const {
    waitUntil([&] { return window.location() == path; });
}

void AccountApp::waitOutStall(Duration limit) {
    sandbox::HttpServer& stalling = server();
    waitUntil([&] { return stalling.held().size() > stallsSeen_; });
    ++stallsSeen_;
    clock.advance(limit);
}

void AccountApp::passRetryPauses(const std::function<qsizetype()>& attemptsEnded) {
    for (const int ended : {1, 2}) {
        waitUntil([&] { return attemptsEnded() == ended; });
        clock.advance(ended * 2s);
    }
}

void AccountApp::waitForDialog(const QString& text) {
    settle();
    clock.advance(1500ms);
    window.waitFor(text);
}

QList<Mishap> mishaps(const Translations& t) {
    using sandbox::Fault;
    return {{"dropped", Fault::drop, t.errors.secureConnection()},
            {"stalled", Fault::stall, t.errors.secureConnection()},
            {"a web page", Fault::html, t.errors.generic()}};
}

} // namespace zz::test
