#pragma once
/// Lists the devices on which the account is signed in, and signs one or all of them out.

#include "core/widget/dialog.h"

namespace zz::ui {

void showSessionsDialog(Context context);

} // namespace zz::ui
