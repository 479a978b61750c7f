#pragma once
/// Colours by meaning, the type scale and the measures of the UI. Like Qt's own palette, the theme in force is
/// process-wide: painting code asks for a colour when it paints and keeps none.

#include "core/theme/app_theme_mode.h"

#include <QColor>
#include <QFont>

namespace zz::ui {

/// What a text, icon or mark means. Grey is `muted`, green `success`, orange and amber `warning`, red `error`.
enum class Tone { normal, muted, primary, success, warning, error };

enum class Role { window, card, raised, outline };

enum class TextStyle { headline, title, subtitle, body, small };

enum class Align { start, center, end, stretch };

namespace gap {
inline constexpr int xs = 4;
inline constexpr int s = 8;
inline constexpr int m = 16;
inline constexpr int l = 24;
} // namespace gap

inline constexpr int cornerRadius = 12;
inline constexpr int dialogRadius = 20;
inline constexpr int controlHeight = 40;
inline constexpr int contentWidth = 640;
/// Below this window width the navigation rail becomes a drawer.
inline constexpr int narrowWidth = 600;
/// Kept free around each surface for its focus ring and its growth on focus.
inline constexpr int focusMargin = 2;

/// Switches every window to `mode`. For `system` it takes the OS's choice of this moment.
void applyTheme(AppThemeMode mode);
bool isDarkTheme();

QColor color(Role role);
QColor color(Tone tone);
/// The colour of text on a surface filled with `color(tone)`.
QColor onColor(Tone tone);
/// A faint, translucent wash of the tone, to lie behind text of that tone.
QColor tint(Tone tone);
QColor withAlpha(QColor color, double alpha);
QColor mix(const QColor& from, const QColor& to, double amount);

QFont font(TextStyle style, bool bold = false);
int lineHeight(TextStyle style);

} // namespace zz::ui
