#include "account_app.h"

namespace zz::test {
namespace {

ZZ_SCENE(accountSignIn) {
    AccountWorld world;
    AccountApp app(world, variant);
    const TestWindow& window = app.window;
    app.open("/login");
    window.snapshot("account-login");
    window.click(app.t.premium.benefitsBtn());
    window.snapshot("account-benefits");
    window.click(app.t.premium.benefitsDialog.close());

    window.click(app.t.auth.login.forgotPassword());
    window.snapshot("account-forgot-password");
    app.open("/register");
    window.snapshot("account-register");
    app.open("/app/auth/verified");
    window.snapshot("account-email-verified");
}

ZZ_SCENE(accountKeyboard) {
    AccountWorld world;
    AccountApp app(world, variant);
    const TestWindow& window = app.window;
    const auto& t = app.t.account;
    app.open("/login");
    window.type(testEmail);
    window.press(Qt::Key_Return);
    window.type("not-her-password");
    window.press(Qt::Key_Return);
    EXPECT_EQ(window.takeMessage(), app.t.auth.login.invalidCredentials());
    // Back in the password, ready to be typed over.
    EXPECT_EQ(window.focused(), app.t.auth.register_.password());
    EXPECT_EQ(window.selection(), "not-her-password");
    window.snapshot("account-login-failed");
    window.type(testPassword);
    window.press(Qt::Key_Return);
    app.waitForLocation("/profile");
    window.waitFor("Ann");

    window.click(t.logoutTooltip());
    EXPECT_EQ(window.focused(), t.cancel());
    window.press(Qt::Key_Tab);
    window.expectFocusRing();
    window.snapshot("account-logout-focus");
    window.press(Qt::Key_Escape);
    EXPECT_EQ(app.user()->name, "Ann");

    // Enter in the only field moves on to the save button, and Enter there saves.
    window.click(t.editName());
    window.press(Qt::Key_A, Qt::ControlModifier);
    window.type("Anna");
    window.press(Qt::Key_Return);
    EXPECT_EQ(window.focused(), t.save());
    window.expectFocusRing();
    window.snapshot("account-edit-name-enter");
    EXPECT_EQ(app.user()->name, "Ann");
    window.press(Qt::Key_Return);
    waitUntil([&] { return !window.hasModal(); });
    window.waitFor("Anna");
}

ZZ_SCENE(accountProfile) {
    AccountWorld world;
    world.shop.subscribe(world.annId, {{"endDate", "2027-01-15T12:00:00Z"}});
    world.backend.accounts.addSession(world.annId, {{"osName", "Android"},
                                                    {"osVersion", "14"},
                                                    {"clientName", "ZizuvideZEZ (Android; Pixel 8)"},
                                                    {"ip", "2001:db8:85a3::8a2e:370:7334"}});
    AccountApp app(world, variant);
    const TestWindow& window = app.window;
    const auto& t = app.t.account;
    app.openProfile();
    window.snapshot("account-profile");

    const auto visit = [&](const QString& control, const QString& name) {
        window.click(control);
        window.snapshot("account-" + name);
        window.press(Qt::Key_Escape);
    };
    visit(t.logoutTooltip(), "logout");
    visit(t.editName(), "edit-name");
    visit(t.changeEmail(), "change-email");
    visit(t.changePassword(), "change-password");
    visit(t.deleteAccount(), "delete");
    window.snapshot("account-profile-actions");

    window.click(t.sessionsTitle());
    app.waitForDialog(t.thisDevice());
    window.snapshot("account-sessions");
    visit(t.logoutAllUpper(), "logout-all");
}

ZZ_SCENE(accountPayment) {
    AccountWorld world;
    world.ann().emailVerification = true;
    AccountApp app(world, variant);
    const TestWindow& window = app.window;
    const auto& t = app.t.account;
    app.openProfile();

    // Roubles are paid through the fast payment system or the all-methods page; crypto and cards are not offered.
    const bool roubles = variant.locale == AppLocale::ru;
    const QString linkMethod = roubles ? t.payment.sbpTitle() : t.payment.cryptoTitle();
    const QString declinedMethod = roubles ? t.payment.allTitle() : "Bank card";
    const auto chooseYear = [&] {
        window.click(t.choosePlan());
        app.waitForDialog(t.plans.year());
        window.snapshot("account-plans");
        window.click(t.plans.year());
        window.waitFor(linkMethod);
    };
    chooseYear();
    window.snapshot("account-payment-methods");
    window.click(linkMethod);
    if (!roubles) {
        window.snapshot("account-payment-notice");
        window.click(t.payment.cryptoNoticeProceed());
    }
    window.snapshot("account-payment-waiting");
    app.waitForDialog(t.invoiceCreated());
    window.snapshot("account-payment-link");

    // "I paid", with the subscription and then the catalogue held back.
    const auto documents = [](const QString& collection) {
        return "/v1/databases/{database}/collections/" + collection + "/documents";
    };
    sandbox::HttpServer& server = app.server();
    server.setFault("GET", documents("subscriptions"), sandbox::Fault::stall, 1);
    window.click(t.iPaid());
    waitUntil([&] { return !server.held().isEmpty(); });
    window.waitFor(t.payment.checking());
    window.snapshot("account-payment-checking");
    server.setFault("GET", documents("public_servers"), sandbox::Fault::stall, 1);
    server.release();
    window.waitFor(t.payment.updatingServers());
    waitUntil([&] { return !server.held().isEmpty(); });
    window.snapshot("account-payment-updating");
    server.release();
    waitUntil([&] { return !window.hasModal(); });

    world.shop.script = {sandbox::FunctionResult::json({{"error", "declined"}}, 402)};
    chooseYear();
    window.click(declinedMethod);
    window.waitFor(app.t.errors.invalidRequest());
    window.snapshot("account-payment-error");
}

} // namespace
} // namespace zz::test
