/// What is on sale, and the ways to pay for it.
#pragma once

#include "core/state/provider.h"
#include "features/auth/model/payment_method.h"
#include "features/auth/model/plan.h"

namespace zz {

/// By ascending price. Empty when the backend does not give them in three attempts.
extern const AsyncProvider<QList<Plan>> availablePlansProvider;

/// Those that this build may use, or the built-in ones when the backend cannot list any. Never an error. It is
/// disposed when nobody watches it, so each use reads them anew.
extern const AsyncProvider<QList<PaymentMethod>> paymentMethodsProvider;

} // namespace zz
