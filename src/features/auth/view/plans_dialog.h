#pragma once
/// Choosing a plan, by currency and term.

#include "core/widget/dialog.h"
#include "features/auth/model/plan.h"

namespace zz::ui {

Task<std::optional<Plan>> showPlansDialog(Context context);

} // namespace zz::ui
