#pragma once
/// The two pieces that present the paid plan.

#include "core/widget/dialog.h"

namespace zz::ui {

void showPremiumBenefitsDialog(Context context);

/// Explains how to get the paid plan. The register button is disabled while `isLoading`.
Node PremiumSignUpCard(const Translations& t, bool isLoading, Action onRegister, Action onShowBenefits);

} // namespace zz::ui
