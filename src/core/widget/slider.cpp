#include "core/widget/slider.h"

#include "core/theme/painting.h"
#include "core/widget/control.h"
#include "core/widget/focus.h"

#include <QMouseEvent>
#include <QPainter>
#include <QSlider>

namespace zz::ui {
namespace {

constexpr int thumbRadius = 10;
constexpr int sideRoom = thumbRadius + gap::xs + focusMargin;
constexpr int trackHeight = 6;
constexpr QSize naturalSize{240, 64};

/// Qt's slider counts the steps and answers the keys; the look and the mouse are ours.
class SliderWidget : public QSlider {
public:
    explicit SliderWidget(QWidget* parent) : QSlider(Qt::Horizontal, parent) {
        setFocusPolicy(Qt::StrongFocus);
        setCursor(Qt::PointingHandCursor);
        connect(this, &QSlider::valueChanged, this, [this](int step) {
            props_.onChanged(std::lerp(props_.minimum, props_.maximum, double(step) / maximum()));
        });
    }

    void setProps(const SliderProps& props) {
        props_ = props;
        const QSignalBlocker quiet(this);
        const double span = props.maximum - props.minimum;
        setRange(0, std::max(1, props.divisions));
        setValue(span > 0 ? qRound((props.value - props.minimum) / span * maximum()) : 0);
        setAccessibleName(props.name);
        setAccessibleDescription(props.valueText);
        update();
    }

    QSize sizeHint() const override { return naturalSize; }

protected:
    void mousePressEvent(QMouseEvent* event) override { mouseMoveEvent(event); }
    void mouseReleaseEvent(QMouseEvent*) override {}
    void mouseMoveEvent(QMouseEvent* event) override {
        const double along = (event->position().x() - sideRoom) / (width() - 2 * sideRoom);
        if (event->buttons() & Qt::LeftButton)
            setValue(qRound((isRightToLeft() ? 1 - along : along) * maximum()));
    }

    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setOpacity(isEnabled() ? 1 : disabledOpacity);
        const auto placed = [this](const QRect& area) { return mirrored(area, rect(), layoutDirection()); };
        const int middle = height() - sideRoom;
        QRect track(sideRoom, middle - trackHeight / 2, width() - 2 * sideRoom, trackHeight);
        paintBox(painter, track, trackHeight, withAlpha(color(Tone::primary), 0.22));
        track.setWidth(track.width() * value() / maximum());
        paintBox(painter, placed(track), trackHeight, color(Tone::primary));

        const int x = sideRoom + track.width();
        const QRect thumb(x - thumbRadius, middle - thumbRadius, 2 * thumbRadius, 2 * thumbRadius);
        paintBox(painter, placed(thumb), thumbRadius, color(Tone::primary));
        if (showsFocus(*this))
            paintFocusRing(painter, placed(thumb.marginsAdded(QMargins() + gap::xs)), controlHeight);

        const QSize size = tagSize(props_.valueText).boundedTo(this->size());
        const QRect bubble({std::clamp(x - size.width() / 2, 0, width() - size.width()), gap::xs}, size);
        if (!props_.valueText.isEmpty())
            paintTag(painter, placed(bubble), props_.valueText, Tone::primary);
    }

private:
    SliderProps props_;
};

} // namespace

Node slider(SliderProps props) {
    return custom<SliderWidget>([props = std::move(props)](SliderWidget& widget) { widget.setProps(props); });
}

} // namespace zz::ui
