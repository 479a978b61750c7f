#pragma once
/// The list that opens below a menu button or a drop-down.

#include "core/widget/button.h"

namespace zz::ui {

/// The item at `selected`, if any, is marked and has the focus.
void showMenu(QWidget& anchor, std::vector<MenuItem> items, int selected = -1);

} // namespace zz::ui
