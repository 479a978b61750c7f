/// The frame around a top-level window as the system draws it, which the GUI toolkit does not always know: it takes
/// Windows' invisible borders for resizing off its frame, and Wine draws those borders.
#pragma once

#include <QMargins>
#include <QtGlobal>

#include <optional>

namespace zz::platform {

/// From the outline that is shown to the client area, in the screen's physical pixels; `window` is the native handle.
/// None when the system does not say, as for a window without a handle. Linux never says: the toolkit knows there.
[[nodiscard]] std::optional<QMargins> drawnWindowFrame(quintptr window);

} // namespace zz::platform
