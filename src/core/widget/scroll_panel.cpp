#include "core/widget/scroll_panel.h"

#include "core/theme/app_style.h"
#include "core/theme/motion.h"
#include "core/theme/painting.h"

#include <QScrollBar>
#include <QVariantAnimation>
#include <QWheelEvent>

namespace zz::ui {
namespace {

constexpr int pullDistance = 72;

} // namespace

ScrollPanel::ScrollPanel(QWidget* parent) : Panel(parent), bar_(new QScrollBar(Qt::Vertical, this)) {
    bar_->setRange(0, 0);
    bar_->setSingleStep(gap::l);
    bar_->hide();
    connect(bar_, &QScrollBar::valueChanged, this, [this](int offset) {
        for (const Item& item : items())
            item.widget->move(0, -offset);
    });
}

void ScrollPanel::setContent(const Node& content) {
    setChildren({content});
    bar_->raise();
}

bool ScrollPanel::canScroll() const {
    return overflow() > 0;
}

int ScrollPanel::overflow() const {
    return bar_->maximum();
}

void ScrollPanel::reveal(const QWidget& descendant) {
    glideTo(bar_->value() + descendant.mapTo(this, descendant.rect().center()).y() - height() / 2);
}

void ScrollPanel::bringIntoView(const QWidget& descendant) {
    const int top = descendant.mapTo(this, QPoint()).y();
    const int below = top + descendant.height() - height();
    const int by = top < 0 || descendant.height() > height() ? top : std::max(below, 0);
    if (by == 0)
        return;
    if (glide_)
        glide_->stop();
    bar_->setValue(std::clamp(bar_->value() + by, 0, bar_->maximum()));
}

void ScrollPanel::scrollByPages(int pages) {
    glideTo(bar_->value() + pages * (height() - controlHeight));
}

void ScrollPanel::glideTo(int offset) {
    offset = std::clamp(offset, 0, bar_->maximum());
    if (!motionEnabled())
        return bar_->setValue(offset);
    if (!glide_) {
        glide_ = new QVariantAnimation(this);
        glide_->setDuration(int(slowMotion.count()));
        glide_->setEasingCurve(QEasingCurve::InOutCubic);
        connect(glide_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
            if (glide_->state() == QAbstractAnimation::Running)
                bar_->setValue(value.toInt());
        });
    }
    glide_->stop();
    glide_->setStartValue(bar_->value());
    glide_->setEndValue(offset);
    glide_->start();
}

void ScrollPanel::arrange() {
    const int contentHeight = std::max(height(), heightFor(width()));
    bar_->setRange(0, contentHeight - height());
    bar_->setPageStep(height());
    bar_->setGeometry(mirrored({width() - scrollBarWidth, 0, scrollBarWidth, height()}, rect(), layoutDirection()));
    bar_->setVisible(canScroll());
    for (const Item& item : items())
        place(item, {0, -bar_->value(), width(), contentHeight});
}

void ScrollPanel::wheelEvent(QWheelEvent* event) {
    event->ignore();
    // Straight to the bar: sent as an event, a turn that the bar ignores would bubble back here.
    if (canScroll() && !bar_->underMouse())
        static_cast<QObject*>(bar_)->event(event);
}

void ScrollPanel::mousePressEvent(QMouseEvent* event) {
    pullStart_.reset();
    if (onPull && bar_->value() == 0 && event->button() == Qt::LeftButton)
        pullStart_ = event->position().y();
    event->setAccepted(pullStart_.has_value());
}

void ScrollPanel::mouseReleaseEvent(QMouseEvent* event) {
    const auto start = std::exchange(pullStart_, std::nullopt);
    if (start && event->position().y() - *start >= pullDistance)
        onPull();
}

} // namespace zz::ui
