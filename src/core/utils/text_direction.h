/// Estimates the writing direction of a text from its words.
#pragma once

#include <QString>

#include <optional>

namespace zz {

/// Right-to-left when more than 40 % of the words that have a direction are; numbers and "http://" words have none.
[[nodiscard]] Qt::LayoutDirection textDirection(const QString& text);

/// The direction for an input field that holds `text`: none while it is empty, so that it follows the layout.
[[nodiscard]] std::optional<Qt::LayoutDirection> fieldTextDirection(const QString& text);

} // namespace zz
