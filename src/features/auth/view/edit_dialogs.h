#pragma once
/// The dialogs that change the signed-in account.

#include "core/widget/dialog.h"

namespace zz::ui {

void showEditNameDialog(Context context, QString currentName);
void showChangePasswordDialog(Context context);
void showChangeEmailDialog(Context context);

} // namespace zz::ui
