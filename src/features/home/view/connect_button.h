/// The large round button. Its colour and icon tell the state from across the room.
#pragma once

#include "core/widget/action.h"
#include "core/widget/node.h"
#include "features/home/connection_summary.h"

namespace zz {

/// `size` includes the rings around it.
ui::Node connectButton(const ConnectionSummary& summary, int size, ui::Action onPressed);

} // namespace zz
