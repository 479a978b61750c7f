#include "features/home/view/connect_button.h"

#include "core/theme/icons.h"
#include "core/theme/painting.h"
#include "core/widget/control.h"
#include "core/widget/focus.h"

#include <QLineF>
#include <QPainter>

namespace zz {
namespace {

using namespace ui;
using State = ConnectionSummary::State;

// Radii, as shares of the whole button's.
constexpr double discShare = 0.62;
constexpr double innerRingShare = 0.79;
constexpr double outerRingShare = 0.98;
constexpr std::chrono::milliseconds orbitPeriod{1400};

class ConnectButton final : public Control {
public:
    using Control::Control;

    void setProps(const ConnectionSummary& summary, int size, Action onPressed) {
        state_ = summary.state;
        size_ = size;
        setAction(summary.label, std::move(onPressed));
        setBusy(state_ == State::busy);
    }

    QSize sizeHint() const override { return {size_, size_}; }

protected:
    bool hitButton(const QPoint& position) const override {
        return QLineF(center(), position).length() <= radius() * innerRingShare;
    }

    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        prepare(painter);
        painter.setPen(Qt::NoPen);
        const double busy = busyAmount_.toward(state_ == State::busy ? 1 : 0, *this);
        const double on = onAmount_.toward(state_ == State::on ? 1 : 0, *this);
        const QColor accent = mix(mix(color(Tone::primary), color(Tone::warning), busy), color(Tone::success), on);

        paintRings(painter, accent, on);
        paintDisc(painter, accent, on);
        if (state_ == State::busy)
            paintOrbit(painter, accent);
        if (showsFocus(*this))
            paintFocusRing(painter, circle(innerRingShare), radius());
    }

private:
    QPointF center() const { return QRectF(rect()).center(); }
    double radius() const { return std::min(width(), height()) / 2.0; }

    QRectF circle(double share) const {
        const QPointF reach(radius() * share, radius() * share);
        return {center() - reach, center() + reach};
    }

    void paintRings(QPainter& painter, const QColor& accent, double on) const {
        painter.setBrush(withAlpha(accent, 0.05 + 0.04 * on));
        painter.drawEllipse(circle(outerRingShare));
        painter.setBrush(withAlpha(accent, 0.08 + 0.08 * on));
        painter.drawEllipse(circle(innerRingShare));
    }

    /// Hollow until the tunnel is up, so that the state never rests on the colour alone.
    void paintDisc(QPainter& painter, const QColor& accent, double on) {
        const double hover = stateLayer();
        const QRectF disc = circle(discShare + 0.02 * focusAmount());
        const QColor ink = mix(accent, onColor(Tone::success), on);
        QLinearGradient fill(disc.topLeft(), disc.bottomRight());
        fill.setColorAt(0, mix(mix(color(Role::card), accent, 0.04), accent.lighter(115), on));
        fill.setColorAt(1, mix(mix(color(Role::card), accent, 0.16), accent.darker(112), on));
        painter.setBrush(fill);
        painter.drawEllipse(disc);
        paintBox(painter, disc, radius(), withAlpha(ink, hover), withAlpha(accent, 1 - on), 2.5);
        const Icon icon = state_ == State::on ? Icon::verifiedUser : Icon::powerSettingsNew;
        paintIcon(painter, disc, icon, ink, qRound(radius() * discShare * 0.9));
    }

    void paintOrbit(QPainter& painter, const QColor& accent) {
        constexpr int fullTurn = 360 * 16;
        const double phase = cyclePhase(*this, orbitPeriod);
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(accent, 4, Qt::SolidLine, Qt::RoundCap));
        painter.drawArc(circle(innerRingShare), qRound(-phase * fullTurn), fullTurn / 4);
    }

    State state_ = State::off;
    int size_ = 0;
    Transition busyAmount_{slowMotion};
    Transition onAmount_{slowMotion};
};

} // namespace

Node connectButton(const ConnectionSummary& summary, int size, Action onPressed) {
    return custom<ConnectButton>([=](ConnectButton& button) { button.setProps(summary, size, onPressed); })
        .key("connect")
        .height(size);
}

} // namespace zz
