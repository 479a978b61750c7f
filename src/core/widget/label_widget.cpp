#include "core/widget/label_widget.h"

#include "core/widget/control.h"

#include <QPainter>

namespace zz::ui {
namespace {

constexpr int barHeight = 6;
constexpr int barWidth = 120;
constexpr int percent = 100;

} // namespace

LabelWidget::LabelWidget(QWidget* parent) : QLabel(parent) {
    setTextFormat(Qt::PlainText);
    setTextInteractionFlags(Qt::NoTextInteraction);
}

void LabelWidget::setContent(const QString& text, const TextFormat& format, Tone tone) {
    if (text == this->text() && format == format_ && tone == tone_)
        return;
    format_ = format;
    tone_ = tone;
    setText(text);
    update();
}

void LabelWidget::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setOpacity(isEnabled() ? 1 : disabledOpacity);
    paintText(painter, rect(), text(), format_, color(tone_), layoutDirection());
}

void ProgressWidget::setContent(int ringSize, std::optional<double> fraction, Tone tone) {
    ringSize_ = ringSize;
    fraction_ = fraction ? std::optional(std::clamp(*fraction, 0.0, 1.0)) : std::nullopt;
    tone_ = tone;
    setTextVisible(false);
    setRange(0, fraction_ ? percent : 0);
    setValue(qRound(fraction_.value_or(0) * percent));
    update();
}

QSize ProgressWidget::sizeHint() const {
    return ringSize_ > 0 ? QSize(ringSize_, ringSize_) : QSize(barWidth, barHeight);
}

void ProgressWidget::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QRectF bounds = rect();
    if (ringSize_ > 0) {
        QRectF area(0, 0, ringSize_, ringSize_);
        area.moveCenter(bounds.center());
        return paintRing(painter, *this, area, color(tone_));
    }
    QRectF filled = bounds;
    if (fraction_) {
        filled.setWidth(bounds.width() * fill_.toward(*fraction_, *this));
    } else {
        constexpr std::chrono::milliseconds period{1400};
        filled.setWidth(bounds.width() / 3);
        filled.moveRight((bounds.width() + filled.width()) * cyclePhase(*this, period));
    }
    paintBox(painter, bounds, barHeight, withAlpha(color(tone_), 0.18));
    paintBox(painter, mirrored((filled & bounds).toRect(), rect(), layoutDirection()), barHeight, color(tone_));
}

} // namespace zz::ui
