#include "account_app.h"

#include "core/widget/kit.h"
#include "features/auth/data/device_binding.h"
#include "features/auth/notifier/offers.h"
#include "features/auth/notifier/user_sessions.h"
#include "features/auth/notifier/user_subscription.h"
#include "features/auth/view/account_paths.h"
#include "features/auth/view/email_verified_page.h"
#include "features/auth/view/forgot_password_page.h"
#include "features/auth/view/login_page.h"
#include "features/auth/view/profile_page.h"
#include "features/auth/view/register_page.h"
#include "features/server/notifier/server_list_notifier.h"

namespace zz::test {
namespace {

template <class Page> Route routeTo(const char* path) {
    return {path, [](const Location&) { return ui::view<Page>(); }};
}

} // namespace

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

    window.showPage(ui::page(ui::NestedAppBar("Home"), {}));
    RouteTable table = window.router().table();
    table.routes.insert(table.routes.end(),
                        {routeTo<LoginPage>(accountPaths::login), routeTo<RegisterPage>(accountPaths::registration),
                         routeTo<ForgotPasswordPage>(accountPaths::forgotPassword),
                         routeTo<ProfilePage>(accountPaths::profile),
                         routeTo<EmailVerifiedHandlerPage>(accountPaths::emailVerified)});
    window.router().setTable(std::move(table));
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

QString AccountApp::takeMessage() {
    waitUntil([&] { return !window.messages().isEmpty(); });
    const QString text = window.messages().join('|');
    const auto area = read(inAppNotificationControllerProvider);
    while (!area->messages().empty())
        area->dismissToast(area->messages().front().handle);
    return text;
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
