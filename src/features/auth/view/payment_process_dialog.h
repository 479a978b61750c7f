#pragma once
/// From asking for an invoice to the user's word that it is paid.

#include "core/widget/dialog.h"
#include "features/auth/model/payment_method.h"

namespace zz::ui {

/// Each showing starts one payment. Closing the dialog stops neither that nor the refresh after it.
void showPaymentProcessDialog(Context context, QString planId, PaymentMethod method);

} // namespace zz::ui
