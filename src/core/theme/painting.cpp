#include "core/theme/painting.h"

#include "core/theme/motion.h"

#include <QCache>
#include <QPainter>
#include <QTextLayout>
#include <QtMath>

#include <algorithm>

namespace zz::ui {
namespace {

constexpr int unbounded = 1 << 20;
constexpr int cachedCharacters = 200'000;
/// What a layout costs beyond its characters, so that many short texts are bounded too.
constexpr int layoutOverhead = 100;
constexpr TextFormat tagFormat{.style = TextStyle::small, .bold = true, .maxLines = 1, .align = Align::center};

struct Key {
    QString text;
    TextFormat format;
    int width;
    bool rightToLeft;
    bool operator==(const Key&) const = default;
};

size_t qHash(const Key& key, size_t seed = 0) {
    return qHashMulti(seed, key.text, key.width, int(key.format.style), key.format.maxLines);
}

void breakLines(QTextLayout& layout, int width, int maxLines) {
    layout.beginLayout();
    while (maxLines == 0 || layout.lineCount() < maxLines) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(width);
    }
    layout.endLayout();
}

/// Replaces the last line by one that ends in an ellipsis, when text is left over after it.
void elideOverflow(QTextLayout& layout, int width, int maxLines) {
    const QString text = layout.text();
    const QTextLine last = layout.lineAt(layout.lineCount() - 1);
    if (last.textStart() + last.textLength() >= text.size())
        return;
    const QString rest = text.mid(last.textStart());
    QString tail = rest.section(QChar::LineSeparator, 0, 0);
    if (tail.size() < rest.size())
        tail += u'…';
    QString head = text.left(last.textStart());
    if (!head.isEmpty() && !head.endsWith(QChar::LineSeparator))
        head += QChar::LineSeparator;
    layout.setText(head + QFontMetrics(layout.font()).elidedText(tail, Qt::ElideRight, width - 1));
    breakLines(layout, width, maxLines);
}

/// In a right-to-left locale a sentence reads from the right even when it opens with a Latin name.
bool readsRightToLeft(const QString& text, Qt::LayoutDirection direction) {
    if (direction != Qt::RightToLeft)
        return text.isRightToLeft();
    return std::ranges::any_of(text,
                               [](QChar c) { return c.direction() == QChar::DirR || c.direction() == QChar::DirAL; });
}

/// Valid until the next call. The direction changes the order within a line, not where lines break.
const QTextLayout& laidOut(const QString& text, TextFormat format, int width,
                           Qt::LayoutDirection direction = Qt::LeftToRight) {
    // Never destroyed: layouts hold fonts, which must not outlive the application object.
    static auto& cache = *new QCache<Key, QTextLayout>(cachedCharacters);
    format.align = Align::start;
    const Key key{text, format, std::max(width, 1), !format.leftToRight && readsRightToLeft(text, direction)};
    if (const QTextLayout* known = cache.object(key))
        return *known;

    QString shown = text;
    shown.remove(u'\r').replace(u'\n', QChar::LineSeparator);
    auto layout = std::make_unique<QTextLayout>(shown, font(format.style, format.bold));
    QTextOption option(Qt::AlignLeft | Qt::AlignAbsolute);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    option.setTextDirection(key.rightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
    layout->setTextOption(option);
    layout->setCacheEnabled(true);
    breakLines(*layout, key.width, format.maxLines);
    if (format.maxLines > 0 && layout->lineCount() > 0)
        elideOverflow(*layout, key.width, format.maxLines);
    const QTextLayout& result = *layout;
    cache.insert(key, layout.release(), std::min<qsizetype>(text.size() + layoutOverhead, cachedCharacters));
    return result;
}

double lineStart(const QRect& area, double lineWidth, Align align, Qt::LayoutDirection direction) {
    const double spare = area.width() - lineWidth;
    if (align == Align::center)
        return area.left() + std::round(spare / 2);
    const bool atRight = (align == Align::end) != (direction == Qt::RightToLeft);
    return area.left() + (atRight ? std::floor(spare) : 0);
}

} // namespace

int textWidth(const QString& text, const TextFormat& format) {
    // One more, so that rounding never wraps a text that was given exactly its width.
    return text.isEmpty() ? 0 : textSize(text, format, unbounded).width() + 1;
}

QSize textSize(const QString& text, const TextFormat& format, int width) {
    if (text.isEmpty())
        return {0, 0};
    const QTextLayout& layout = laidOut(text, format, width);
    double widest = 0;
    for (int i = 0; i < layout.lineCount(); ++i)
        widest = std::max(widest, layout.lineAt(i).naturalTextWidth());
    return {qCeil(widest), layout.lineCount() * lineHeight(format.style)};
}

bool textSplitsWord(const QString& text, const TextFormat& format, int width) {
    const QTextLayout& layout = laidOut(text, format, width);
    const QString shown = layout.text();
    const auto spacedLetter = [](QChar c) { return c.isLetter() && c.unicode() < 0x0900; };
    for (int i = 1; i < layout.lineCount(); ++i) {
        const int start = layout.lineAt(i).textStart();
        if (start < shown.size() && spacedLetter(shown[start - 1]) && spacedLetter(shown[start]))
            return true;
    }
    return false;
}

void paintText(QPainter& painter, const QRect& area, const QString& text, const TextFormat& format, const QColor& color,
               Qt::LayoutDirection direction) {
    if (text.isEmpty())
        return;
    const QTextLayout& layout = laidOut(text, format, area.width(), direction);
    // Lines keep one pitch and baseline whichever fallback fonts they hold.
    constexpr double baselineBelowMiddle = 0.33;
    const int pitch = lineHeight(format.style);
    const int baseline = qRound(pitch / 2.0 + layout.font().pixelSize() * baselineBelowMiddle);
    const int top = area.top() + (area.height() - layout.lineCount() * pitch) / 2;
    painter.setPen(color);
    for (int i = 0; i < layout.lineCount(); ++i) {
        const QTextLine line = layout.lineAt(i);
        const double x = lineStart(area, line.naturalTextWidth(), format.align, direction);
        line.draw(&painter, {x, top + i * pitch + baseline - line.ascent()});
    }
}

void paintBox(QPainter& painter, const QRectF& area, double radius, const QColor& fill, const QColor& border,
              double borderWidth) {
    radius = std::min({radius, area.width() / 2, area.height() / 2});
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    if (fill.isValid() && fill.alpha() > 0) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(fill);
        painter.drawRoundedRect(area, radius, radius);
    }
    if (border.isValid()) {
        const double half = borderWidth / 2;
        painter.setPen(QPen(border, borderWidth));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(area.adjusted(half, half, -half, -half), radius - half, radius - half);
    }
    painter.restore();
}

void paintFocusRing(QPainter& painter, const QRectF& area, double radius, Tone tone, const QColor& separator) {
    paintBox(painter, area, radius, {}, color(tone), focusMargin);
    if (separator.isValid()) {
        const QRectF inner = area.marginsRemoved(QMarginsF(focusMargin, focusMargin, focusMargin, focusMargin));
        paintBox(painter, inner, std::max(0.0, radius - focusMargin), {}, separator, focusMargin);
    }
}

void paintRing(QPainter& painter, QWidget& widget, const QRectF& area, const QColor& color) {
    constexpr std::chrono::milliseconds period{1400};
    constexpr int sixteenths = 16;
    const double phase = cyclePhase(widget, period);
    const double stroke = std::clamp(area.width() / 10, 2.0, 4.0);
    const QRectF circle = area.adjusted(stroke / 2, stroke / 2, -stroke / 2, -stroke / 2);
    const double sweep = 150 - 100 * std::cos(2 * M_PI * phase);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(withAlpha(color, 0.18), stroke));
    painter.drawEllipse(circle);
    painter.setPen(QPen(color, stroke, Qt::SolidLine, Qt::RoundCap));
    painter.drawArc(circle, qRound((sweep / 2 - 720 * phase) * sixteenths), qRound(-sweep * sixteenths));
    painter.restore();
}

QSize tagSize(const QString& text) {
    return {textWidth(text, tagFormat) + 2 * gap::s, lineHeight(tagFormat.style) + gap::xs};
}

void paintTag(QPainter& painter, const QRect& area, const QString& text, Tone tone) {
    paintBox(painter, area, gap::s, tint(tone));
    paintText(painter, area.adjusted(gap::s, 0, -gap::s, 0), text, tagFormat, color(tone), Qt::LeftToRight);
}

void paintBadge(QPainter& painter, QPointF center, const QString& text, Tone tone) {
    const int height = text.isEmpty() ? gap::s : gap::m;
    QRect pill(0, 0, std::max(height, textWidth(text, tagFormat) + gap::s), height);
    pill.moveTo(qRound(center.x() - pill.width() / 2.0), qRound(center.y() - height / 2.0));
    paintBox(painter, pill, height, color(tone));
    paintText(painter, pill, text, tagFormat, onColor(tone), Qt::LeftToRight);
}

QRect mirrored(const QRect& area, const QRect& bounds, Qt::LayoutDirection direction) {
    if (direction != Qt::RightToLeft)
        return area;
    return area.translated(bounds.left() + bounds.right() - area.left() - area.right(), 0);
}

QString plainTooltip(const QString& text) {
    return text.isEmpty() ? text : "<p style='white-space:pre'>" + text.toHtmlEscaped() + "</p>";
}

} // namespace zz::ui
