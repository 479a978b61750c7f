#pragma once
/// The Qt style behind the few parts that the kit does not paint itself: scroll bars, tooltips, context menus.

namespace zz::ui {

inline constexpr int scrollBarWidth = 10;

/// Makes it the application's style; false when it already was.
bool installAppStyle();

} // namespace zz::ui
