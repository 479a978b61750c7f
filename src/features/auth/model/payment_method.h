/// A way to pay, and who is offered which.
#pragma once

#include "features/auth/model/currency.h"

#include <QStringList>

namespace zz {

struct PaymentMethod {
    static constexpr int defaultSort = 100;

    QString id;
    /// The backend function that makes the invoice.
    QString functionId;
    QString method;
    int sort = defaultSort;
    std::optional<QString> title = {};
    std::optional<QString> subtitle = {};
    std::optional<QString> icon = {};
    /// Any value has a warning shown before the payment.
    std::optional<QString> notice = {};
    QStringList hideLocales = {};
    QStringList hideRegions = {};
    QStringList hideStores = {};
    /// Empty for all.
    QStringList currencies = {};
    int minBuild = 0;

    /// None for a document that cannot be used. Throws when "sort" or "min_build" is no number.
    static std::optional<PaymentMethod> tryFromJson(const Json& document);

    bool isCrypto() const { return method == "crypto"; }

    bool operator==(const PaymentMethod&) const = default;
};

/// A document may name only a payment function: never, say, the one that deletes the account.
bool isAllowedPaymentFunction(const QString& functionId);

/// What is offered when the backend cannot list the methods.
QList<PaymentMethod> fallbackPaymentMethods();

QList<PaymentMethod> visiblePaymentMethods(QList<PaymentMethod> methods, Currency currency, AppLocale locale,
                                           Region region);

} // namespace zz
