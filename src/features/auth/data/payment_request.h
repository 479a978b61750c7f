/// Asks a payment function of the backend for an invoice.
#pragma once

#include "backend_sdk/models.h"
#include "core/state/scope.h"

#include <expected>

namespace zz {

struct PaymentOrder {
    QString userId;
    QString planId;
    QString functionId;
    QString method;
};

/// Why an attempt brought no address.
struct PaymentSetback {
    ErrorPtr error;
    bool worthRetrying = true;
};

/// What a completed execution of a payment function answered: the address of the payment page, which is https and
/// has a host, or the function's refusal. Throws when the reply's "paymentUrl" is no text.
std::expected<QString, PaymentSetback> judgeReply(const backend::Execution& execution);

/// Gives the address of the payment page, which is https and has a host. It makes up to three attempts, all under one
/// idempotence key, so that the backend makes one invoice even when an answer is lost.
Task<QString> requestPaymentUrl(Scope scope, PaymentOrder order);

} // namespace zz
