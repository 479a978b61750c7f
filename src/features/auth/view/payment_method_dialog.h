#pragma once
/// Choosing how to pay, and the warning that some methods carry.

#include "core/widget/dialog.h"
#include "features/auth/model/payment_method.h"

namespace zz::ui {

Task<std::optional<PaymentMethod>> showPaymentMethodDialog(Context context, Currency currency);

/// True when the user wants to go on.
Task<bool> showPaymentNoticeDialog(Context context);

} // namespace zz::ui
