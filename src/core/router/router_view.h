#pragma once
/// Shows the router's pages.

#include "core/widget/node.h"

namespace zz::ui {

class View;

/// The top page, inside the route table's shell if it belongs there. The host's content once the app has started.
Node routerView();

/// Whether `view` lies in a page that has another below it.
bool isOnPushedPage(const View& view);

} // namespace zz::ui
