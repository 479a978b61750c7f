#pragma once
/// What every painted element is made of, for the kit itself, for list rows and for custom widgets. Text is always
/// plain, and wraps or elides but never clips.

#include "core/theme/icons.h"
#include "core/theme/theme.h"

class QPainter;

namespace zz::ui {

struct TextFormat {
    TextStyle style = TextStyle::body;
    bool bold = false;
    /// More lines than this end in an ellipsis; 0 for no limit.
    int maxLines = 0;
    Align align = Align::start;
    /// Otherwise the text's letters decide which way it reads.
    bool leftToRight = false;

    bool operator==(const TextFormat&) const = default;
};

/// The width that the text takes without wrapping.
int textWidth(const QString& text, const TextFormat& format);
/// The size that the text takes when wrapped at `width`.
QSize textSize(const QString& text, const TextFormat& format, int width);
/// Whether wrapping at `width` has to cut through a word.
bool textSplitsWord(const QString& text, const TextFormat& format, int width);
/// Paints the text, centred vertically in `area`. `direction` says on which side the start is.
void paintText(QPainter& painter, const QRect& area, const QString& text, const TextFormat& format, const QColor& color,
               Qt::LayoutDirection direction);

/// A rounded box; an invalid colour leaves out the fill or the border. The border lies inside `area`.
void paintBox(QPainter& painter, const QRectF& area, double radius, const QColor& fill, const QColor& border = {},
              double borderWidth = 1);
/// A ring of `focusMargin` along the inside of `area`. On a filled surface, give the colour of the fill's text as
/// `separator`: a band of it then parts the ring from the fill, so that the ring shows whatever colour that has.
void paintFocusRing(QPainter& painter, const QRectF& area, double radius, Tone tone = Tone::primary,
                    const QColor& separator = {});
/// The endless progress ring; it keeps `widget` repainting for as long as it is painted.
void paintRing(QPainter& painter, QWidget& widget, const QRectF& area, const QColor& color);

QSize tagSize(const QString& text);
/// A short text on a faint wash of its tone.
void paintTag(QPainter& painter, const QRect& area, const QString& text, Tone tone);
/// A count on a filled pill centred at `center`; a dot when `text` is empty.
void paintBadge(QPainter& painter, QPointF center, const QString& text, Tone tone);

/// `area`, given for left-to-right, as it lies within `bounds` in `direction`.
QRect mirrored(const QRect& area, const QRect& bounds, Qt::LayoutDirection direction);

/// Tooltips guess at rich text; this makes one that shows `text` as it stands.
QString plainTooltip(const QString& text);

} // namespace zz::ui
