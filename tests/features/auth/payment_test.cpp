#include "account_app.h"
#include "features/auth/notifier/offers.h"
#include "features/auth/notifier/user_subscription.h"
#include "features/server/notifier/server_list_notifier.h"
#include "support/core/log_recorder.h"
#include "support/printers.h"

#include <QTest>
#include <QUuid>

namespace zz::test {
namespace {

using sandbox::Fault;
using sandbox::FunctionResult;

const QString functionsPath = "/v1/functions/*";

QString documentsPath(const QString& collection) {
    return "/v1/databases/{database}/collections/" + collection + "/documents";
}

class Payment : public testing::Test {
protected:
    Payment() { app.openProfile(); }

    AccountWorld world;
    AccountApp app{world};
    const TestWindow& window = app.window;
    const decltype(Translations::account)& t = app.t.account;
    LogRecorder log;

    void openPlans() {
        window.click(t.choosePlan());
        app.waitForDialog(t.plans.year());
    }

    void openMethods() {
        openPlans();
        window.click(t.plans.year());
        waitUntil([&] { return window.shows(t.paymentMethod()) && !window.showsProgress(); });
    }

    void payByCard() {
        openMethods();
        window.click("Bank card");
    }

    /// Both presses arrive before the first one's work runs, as in a quick double click.
    void doubleClick(const QString& name) const {
        settle();
        QWidget& target = window.find(name);
        QWidget& top = *target.window();
        QTest::mouseDClick(top.windowHandle(), Qt::LeftButton, {}, target.mapTo(&top, target.rect().center()));
        settle();
    }

    qsizetype failedAttempts() const { return log.text().count("Оплата: попытка"); }
    bool hasPremiumServers() { return await(app.future(serverListProvider)).size() == 2; }
};

TEST_F(Payment, FromThePlanToThePremiumServers) {
    EXPECT_FALSE(hasPremiumServers());
    openPlans();
    EXPECT_TRUE(window.shows("$32"));
    window.click("₽ RUB");
    EXPECT_TRUE(window.shows("2\u00A0490\u00A0₽"));
    EXPECT_EQ(window.texts().count(t.plans.best()), 1);
    window.click(t.plans.year());
    window.waitFor(t.payment.sbpTitle());
    EXPECT_FALSE(window.shows("Bank card"));
    window.click(t.payment.sbpTitle());

    waitUntil([&] { return !app.system.openedUrls.isEmpty(); });
    EXPECT_TRUE(window.shows(t.bankConnection()));
    app.waitForDialog(t.invoiceCreated());
    ASSERT_EQ(world.backend.functionCalls("yookassa").size(), 1);
    const sandbox::Invoice invoice = world.shop.invoices().first();
    EXPECT_EQ(world.backend.functionCalls("yookassa").first().body,
              QString(R"({"userId":"%1","planId":"year_rub","method":"sbp","idempotenceKey":"%2"})")
                  .arg(world.annId, QUuid(invoice.idempotenceKey).toString(QUuid::WithoutBraces)));

    window.clickOutsideModal();
    window.click(t.payment.copyLinkTooltip());
    window.click(t.payment.openLinkTooltip());
    settle();
    EXPECT_EQ(app.system.clipboard, invoice.url);
    EXPECT_EQ(app.system.openedUrls, QList<QUrl>(2, QUrl(invoice.url)));
    EXPECT_TRUE(app.system.startedPrograms.isEmpty());

    world.shop.pay(invoice.url);
    window.click(t.iPaid());
    window.waitFor("15.01.2027");
    EXPECT_TRUE(hasPremiumServers());
}

TEST_F(Payment, ANoticeComesFirstAndCancellingItAsksForNothing) {
    openMethods();
    window.click(t.payment.cryptoTitle());
    EXPECT_EQ(window.focused(), t.payment.cryptoNoticeProceed());
    window.click(t.cancel());
    EXPECT_FALSE(window.hasModal());

    openMethods();
    window.click(t.payment.cryptoTitle());
    window.click(t.payment.cryptoNoticeProceed());
    app.waitForDialog(t.invoiceCreated());
    EXPECT_EQ(world.backend.functionCalls("plisio").size(), 1);
}

TEST_F(Payment, ADoubleClickStartsOnePayment) {
    openMethods();
    doubleClick("Bank card");
    app.waitForDialog(t.invoiceCreated());
    window.click(t.close());
    EXPECT_FALSE(window.hasModal());

    openMethods();
    window.click(t.payment.cryptoTitle());
    doubleClick(t.payment.cryptoNoticeProceed());
    app.waitForDialog(t.invoiceCreated());
    window.click(t.close());
    EXPECT_FALSE(window.hasModal());
    EXPECT_EQ(world.backend.functionCalls("pay_card").size(), 1);
    EXPECT_EQ(world.backend.functionCalls("plisio").size(), 1);
}

TEST_F(Payment, RetriesCarryOneKeyAndANewPaymentAnother) {
    app.server().setFault("POST", functionsPath, Fault::dropReply, 2);
    payByCard();
    app.passRetryPauses([&] { return failedAttempts(); });
    window.waitFor(t.invoiceCreated());
    EXPECT_EQ(world.backend.functionCalls("pay_card").size(), 3);
    EXPECT_EQ(world.shop.invoices().size(), 1);
    EXPECT_EQ(app.system.openedUrls.size(), 1);

    window.click(t.close());
    payByCard();
    app.waitForDialog(t.invoiceCreated());
    EXPECT_EQ(world.shop.invoices().size(), 2);
}

TEST_F(Payment, OnlyAnHttpsAddressIsEverOpened) {
    const auto link = [](const QJsonValue& url) { return FunctionResult::json({{"paymentUrl", url}}); };
    const struct {
        FunctionResult reply;
        int attempts;
        QString error;
    } cases[] = {
        {link("http://pay.example.test/"), 3, "AppwriteException: , Empty payment url (500)"},
        {link("file:///C:/Windows/System32/calc.exe"), 3, "AppwriteException: , Empty payment url (500)"},
        {link("https:calc.exe"), 3, "AppwriteException: , Empty payment url (500)"},
        {{.body = "[]"}, 3, "AppwriteException: , Empty payment url (500)"},
        {link(5), 3, R"(the document's "paymentUrl" is missing or has the wrong type)"},
        {{.status = "failed"}, 3, "AppwriteException: function_execution_failed, Execution failed (500)"},
        {FunctionResult::json({{"error", "busy"}}, 503), 3, "AppwriteException: function_error, busy (503)"},
        {FunctionResult::json({{"error", 7}}, 402), 1, "AppwriteException: function_error, 7 (402)"},
    };
    for (const auto& [reply, attempts, error] : cases) {
        world.shop.script = {reply, reply, reply};
        const auto started = app.notifier(userSubscriptionProvider).startPayment("p", fallbackPaymentMethods().first());
        waitUntil([&] {
            app.clock.advance(world.shop.script.size() == 3 ? 0ms : 20ms);
            return started.isDone();
        });
        EXPECT_EQ(errorText(started.error()), error);
        EXPECT_EQ(3 - world.shop.script.size(), attempts);
    }
    EXPECT_TRUE(app.system.openedUrls.isEmpty());
}

TEST_F(Payment, OnlyAPaymentFunctionIsRun) {
    EXPECT_THROW(await(app.notifier(userSubscriptionProvider).initiateSubscription("p", "delete_account", "card")),
                 backend::AppwriteException);
    EXPECT_TRUE(app.server().requests("POST", functionsPath).isEmpty());
}

TEST_F(Payment, ARefusalShowsAtOnceAndAStallAfterThreeAttempts) {
    world.backend.failWith("POST", functionsPath, {401}, 1);
    payByCard();
    window.waitFor(app.t.errors.sessionExpired());
    window.click(t.close());

    app.server().setFault("POST", functionsPath, Fault::stall);
    payByCard();
    for (const Duration pause : {2s, 4s, 0s}) {
        app.waitOutStall(45s);
        // The health check that the time-out set off must get its answer before more time passes.
        await(app.read(appwriteAccountProvider).get());
        app.clock.advance(pause);
    }
    window.waitFor(app.t.errors.secureConnection());
    EXPECT_EQ(app.server().held().size(), 3);
    EXPECT_FALSE(app.server().requests("GET", "/v1/health").isEmpty());
}

TEST_F(Payment, TheLinkAndTheRefreshOutliveTheirDialog) {
    app.server().setFault("POST", functionsPath, Fault::stall, 1);
    payByCard();
    waitUntil([&] { return !app.server().held().isEmpty(); });
    window.click(t.cancelUpper());
    app.server().release();
    waitUntil([&] { return app.system.openedUrls.size() == 1; });

    payByCard();
    app.waitForDialog(t.invoiceCreated());
    world.shop.pay(world.shop.invoices().last().url);
    app.server().setFault("GET", documentsPath("subscriptions"), Fault::stall, 1);
    window.click(t.iPaid());
    EXPECT_TRUE(window.shows(t.payment.checking()));
    waitUntil([&] { return !app.server().held().isEmpty(); });
    window.click(t.cancelUpper());
    window.router().go("/");
    settle();
    app.server().release();
    waitUntil([&] { return app.read(serverListProvider).value().size() == 2; });
}

TEST_F(Payment, AFailedServerListClosesTheDialogWithItsText) {
    payByCard();
    app.waitForDialog(t.invoiceCreated());
    for (const char* collection : {"public_servers", "private_servers", "private_test"})
        world.backend.failWith("GET", documentsPath(collection), {});
    window.click(t.iPaid());
    // No timer stands in the way; a clock run on meanwhile would time out the catalogue's calls on a slow machine.
    waitUntil([&] { return !window.hasModal(); });
    EXPECT_EQ(window.messages(), QStringList{app.t.errors.serverUnavailable()});
}

TEST_F(Payment, UnreachablePlansReadAsNone) {
    app.server().setFault("GET", documentsPath("plans"), Fault::html);
    window.click(t.choosePlan());
    app.passRetryPauses([&] { return log.text().count("Error fetching plans"); });
    window.waitFor(t.noPlans());
}

TEST_F(Payment, MethodsAreReadAtEachOpeningAndFallBackOnlyOnFailure) {
    sandbox::Database& database = world.backend.database;
    database.put("plans", "broken", {{"is_active", true}, {"price", 0}});
    database.remove("payment_methods", "crypto");
    database.put("payment_methods", "card",
                 {{"is_active", true}, {"function_id", "pay_card"}, {"method", "card"}, {"min_build", 2'000'000'000}});
    database.put("payment_methods", "evil", {{"is_active", true}, {"function_id", "delete_account"}, {"method", "x"}});
    openMethods();
    EXPECT_TRUE(window.shows(t.payment.methodsUnavailable()));
    window.clickOutsideModal();

    app.server().setFault("GET", documentsPath("payment_methods"), Fault::drop);
    openMethods();
    EXPECT_TRUE(window.shows(t.payment.cryptoTitle()));
}

} // namespace
} // namespace zz::test
