/// What the stand-in backend sells: plans, payment methods, the payment functions and the subscriptions they lead to.
#pragma once

#include "sandbox/backend/backend.h"

#include <QDateTime>

namespace zz::sandbox {

struct Invoice {
    QString url;
    QString userId;
    QString planId;
    QString method;
    QString idempotenceKey;
};

/// It must live as long as the backend answers.
class Shop {
public:
    /// Stocks the backend with five terms in each of three currencies, and four payment methods.
    explicit Shop(Backend& backend);
    Q_DISABLE_COPY_MOVE(Shop)

    /// One per idempotence key, oldest first.
    const QList<Invoice>& invoices() const { return invoices_; }
    /// As the buyer would on the invoice's page. False when there is no such invoice.
    bool pay(const QString& url);

    /// Adds the user's newest subscription; `fields` are laid over an active, open-ended one.
    void subscribe(const QString& userId, const QJsonObject& fields = {});
    /// From now on only those who were given an active subscription may open this collection, and any other so named.
    void reserveForSubscribers(const QString& collectionId);

    /// The answers to the next calls of the payment functions, in place of an invoice.
    QList<FunctionResult> script;
    /// When a paid term begins.
    QDateTime today = QDateTime::currentDateTimeUtc();

private:
    FunctionResult makeInvoice(const FunctionCall& call);

    Backend& backend_;
    QList<Invoice> invoices_;
    QStringList reservedCollections_;
    Readers subscribers_;
    int subscriptions_ = 0;
};

} // namespace zz::sandbox
