#include "sandbox/shop/shop.h"

#include <QJsonArray>

#include <algorithm>

namespace zz::sandbox {
namespace {

struct Term {
    const char* name;
    int days;
    double roubles;
    double dollars;
};

constexpr Term terms[] = {{"month", 30, 299, 3.99},
                          {"quarter", 90, 799, 10.5},
                          {"half", 180, 1490, 19},
                          {"year", 365, 2490, 32},
                          {"lifetime", 36500, 9900, 129}};

void addPlans(Database& database) {
    for (const Term& term : terms) {
        for (const QString currency : {"RUB", "USD", "EUR"}) {
            database.put("plans", QString(term.name) + '_' + currency.toLower(),
                         {{"name", term.name},
                          {"is_active", true},
                          {"price", currency == "RUB" ? term.roubles : term.dollars},
                          {"currency", currency},
                          {"duration_days", term.days}});
        }
    }
}

void addPaymentMethods(Database& database) {
    int sort = 0;
    const auto add = [&](const QString& id, const QString& function, QJsonObject fields) {
        fields["is_active"] = true;
        fields["function_id"] = function;
        fields["method"] = id;
        fields["sort"] = ++sort;
        database.put("payment_methods", id, fields);
    };
    add("sbp", "yookassa", {{"icon", "qr"}, {"currencies", QJsonArray{"RUB"}}});
    add("all", "yookassa", {{"icon", "wallet"}, {"currencies", QJsonArray{"RUB"}}});
    add("card", "pay_card",
        {{"icon", "card"},
         {"title", "Bank card"},
         {"subtitle", "Debit or credit"},
         {"currencies", QJsonArray{"USD", "EUR"}}});
    add("crypto", "plisio", {{"icon", "crypto"}, {"notice", "crypto"}});
}

} // namespace

Shop::Shop(Backend& backend) : backend_(backend) {
    addPlans(backend.database);
    addPaymentMethods(backend.database);
    backend.database.addCollection("subscriptions", {"users"});
    for (const char* function : {"yookassa", "plisio", "pay_card"})
        backend.setFunction(function, [this](const FunctionCall& call) { return makeInvoice(call); });
}

FunctionResult Shop::makeInvoice(const FunctionCall& call) {
    if (!script.isEmpty())
        return script.takeFirst();

    const QJsonObject order = call.json();
    const QString key = order["idempotenceKey"].toString();
    if (call.userId.isEmpty() || order["userId"].toString() != call.userId)
        return FunctionResult::json({{"error", "not the caller's order"}}, 403);
    if (key.isEmpty())
        return FunctionResult::json({{"error", "no idempotence key"}}, 400);

    const auto known = std::ranges::find(invoices_, key, &Invoice::idempotenceKey);
    if (known != invoices_.end())
        return FunctionResult::json({{"paymentUrl", known->url}});
    const QString url = "https://pay.zz-shop.test/invoices/" + QString::number(invoices_.size() + 1);
    invoices_.append({url, call.userId, order["planId"].toString(), order["method"].toString(), key});
    return FunctionResult::json({{"paymentUrl", url}});
}

bool Shop::pay(const QString& url) {
    const auto invoice = std::ranges::find(invoices_, url, &Invoice::url);
    if (invoice == invoices_.end())
        return false;
    const int days = backend_.database.get("plans", invoice->planId, invoice->userId)["duration_days"].toInt();
    subscribe(invoice->userId, {{"planId", invoice->planId}, {"endDate", today.addDays(days).toString(Qt::ISODate)}});
    return true;
}

void Shop::subscribe(const QString& userId, const QJsonObject& fields) {
    QJsonObject record{
        {"userId", userId}, {"planId", "month_usd"}, {"status", "active"}, {"startDate", today.toString(Qt::ISODate)}};
    for (const QString& key : fields.keys())
        record[key] = fields[key];
    backend_.database.put("subscriptions", "subscription" + QString::number(++subscriptions_), record,
                          {"user:" + userId});

    if (record["status"] == "active")
        subscribers_ << "user:" + userId;
    for (const QString& collectionId : reservedCollections_)
        backend_.database.addCollection(collectionId, subscribers_);
}

void Shop::reserveForSubscribers(const QString& collectionId) {
    if (!reservedCollections_.contains(collectionId))
        reservedCollections_ << collectionId;
    backend_.database.addCollection(collectionId, subscribers_);
}

} // namespace zz::sandbox
