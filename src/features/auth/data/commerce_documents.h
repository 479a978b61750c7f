/// Reads the collections "subscriptions", "plans" and "payment_methods".
#pragma once

#include "core/state/scope.h"
#include "features/auth/model/account_subscription.h"
#include "features/auth/model/payment_method.h"
#include "features/auth/model/plan.h"

namespace zz {

// These two make three attempts, and fail with the error of the last.
Task<std::optional<AccountSubscription>> fetchNewestSubscription(Scope scope, QString userId);
/// Without the documents that cannot be sold.
Task<QList<Plan>> fetchPlans(Scope scope);

/// One attempt. Without the unusable documents, and those that need a later build than `build`.
Task<QList<PaymentMethod>> fetchPaymentMethods(Scope scope, std::optional<qint64> build);

} // namespace zz
