#pragma once
/// Shows the toasts and snack bars, one above the other. The host puts it on top of everything.

#include "core/widget/node.h"

namespace zz::ui {

Node messageAreaNode();

} // namespace zz::ui
