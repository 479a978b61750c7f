#include "core/widget/label.h"

#include "core/widget/control.h"
#include "core/widget/label_widget.h"
#include "core/widget/layout.h"

#include <QPainter>

namespace zz::ui {
namespace {

/// A square picture, centred in whatever room it gets.
class Picture : public QWidget {
public:
    using Paint = std::function<void(QPainter&, const QRect&, Qt::LayoutDirection)>;
    using QWidget::QWidget;

    QSize sizeHint() const override { return {extent, extent}; }

    int extent = 0;
    Paint paint;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
        painter.setOpacity(isEnabled() ? 1 : disabledOpacity);
        paint(painter, {(width() - extent) / 2, (height() - extent) / 2, extent, extent}, layoutDirection());
    }
};

Node picture(int size, Picture::Paint paint) {
    return custom<Picture>([size, paint = std::move(paint)](Picture& picture) {
        picture.extent = size;
        picture.paint = paint;
        picture.update();
    });
}

class TagWidget : public LabelWidget {
public:
    using LabelWidget::LabelWidget;

    QSize sizeHint() const override { return tagSize(text()); }
    int heightForWidth(int) const override { return sizeHint().height(); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        const QRect own(0, 0, std::min(width(), sizeHint().width()), height());
        paintTag(painter, mirrored(own, rect(), layoutDirection()), text(), tone_);
    }
};

} // namespace

Node Label::toNode() const {
    return custom<LabelWidget>(
        [text = text_, format = format_, tone = tone_](LabelWidget& widget) { widget.setContent(text, format, tone); });
}

Node sectionHeading(QString text) {
    return column({label(std::move(text)).bold().tone(Tone::primary)}).padding(gap::m + focusMargin, gap::s, gap::m, 0);
}

Node glyph(Icon icon, Tone tone, int size) {
    if (icon == Icon::none)
        return {};
    return picture(size, [=](QPainter& painter, const QRect& area, Qt::LayoutDirection direction) {
        paintIcon(painter, area, icon, color(tone), size, direction);
    });
}

Node emblem(Icon icon, Tone tone, int size) {
    return picture(size, [=](QPainter& painter, const QRect& area, Qt::LayoutDirection direction) {
        paintBox(painter, area, size, tint(tone));
        paintIcon(painter, area, icon, color(tone), size * 11 / 20, direction);
    });
}

Node stepMark(QString text, Tone tone) {
    return picture(gap::l, [=](QPainter& painter, const QRect& area, Qt::LayoutDirection direction) {
        paintBox(painter, area, area.height(), color(tone));
        paintText(painter, area, text, {.style = TextStyle::small, .bold = true, .align = Align::center}, onColor(tone),
                  direction);
    });
}

Node dot(Tone tone) {
    return picture(gap::s, [tone](QPainter& painter, const QRect& area, Qt::LayoutDirection) {
        paintBox(painter, area, area.height(), color(tone));
    });
}

Node tag(QString text, Tone tone) {
    return custom<TagWidget>([text = std::move(text), tone](TagWidget& widget) {
        widget.setContent(text, {.style = TextStyle::small, .maxLines = 1}, tone);
    });
}

Node logo(int size) {
    return picture(size,
                   [](QPainter& painter, const QRect& area, Qt::LayoutDirection) { appIcon().paint(&painter, area); });
}

Node ring(int size, Tone tone) {
    return custom<ProgressWidget>([=](ProgressWidget& widget) { widget.setContent(size, std::nullopt, tone); });
}

Node progressBar(std::optional<double> fraction, Tone tone) {
    return custom<ProgressWidget>([=](ProgressWidget& widget) { widget.setContent(0, fraction, tone); });
}

} // namespace zz::ui
