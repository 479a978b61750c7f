#pragma once
/// A soft change between contents.

#include "core/widget/node.h"

namespace zz::ui {

/// `content` fades in when it appears. Give the result a key that changes with what it shows.
Node fadeIn(Node content);

} // namespace zz::ui
