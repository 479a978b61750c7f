/// Asks a payment function of the backend for an invoice.
#pragma once

#include "core/state/scope.h"

namespace zz {

struct PaymentOrder {
    QString userId;
    QString planId;
    QString functionId;
    QString method;
};

/// Gives the address of the payment page, which is https and has a host. It makes up to three attempts, all under one
/// idempotence key, so that the backend makes one invoice even when an answer is lost.
Task<QString> requestPaymentUrl(Scope scope, PaymentOrder order);

} // namespace zz
