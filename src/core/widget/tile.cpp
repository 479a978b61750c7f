#include "core/widget/tile.h"

#include "core/widget/composite.h"
#include "core/widget/control.h"
#include "core/widget/focus.h"
#include "core/widget/label.h"
#include "core/widget/layout.h"

#include <QPainter>

namespace zz::ui {
namespace {

constexpr QSize trackSize{42, 24};
constexpr int radioSize = 20;

class PressableWidget : public Panel<Control> {
public:
    using Panel::Panel;

    void setProps(const Pressable::Props& props) {
        selected_ = props.selected;
        raised_ = props.raised;
        setAction(props.name, props.onPressed);
        setAccessibleDescription(props.description);
        setCheckable(props.checked.has_value());
        setChecked(props.checked.value_or(false));
        setChildren({props.content});
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        prepare(painter);
        const double grown = focusAmount();
        const double inset = raised_ ? focusMargin * (1 - grown) : 0;
        const QRectF surface = QRectF(rect()).adjusted(inset, inset, -inset, -inset);
        if (raised_)
            paintBox(painter, surface, cornerRadius, color(Role::raised));
        paintBox(painter, surface, cornerRadius, withAlpha(tint(Tone::primary), selected_ ? 1 : 0.6 * grown));
        paintBox(painter, surface, cornerRadius, withAlpha(color(Tone::normal), 0.8 * stateLayer()));
        if (showsFocus(*this))
            paintFocusRing(painter, surface, cornerRadius);
    }

private:
    bool selected_ = false;
    bool raised_ = false;
};

/// Paints a switch. As the mark of a switch tile it is a plain widget, on its own a control.
template <class Base> class Switch : public Base {
public:
    using Base::Base;

    QSize sizeHint() const override { return {trackSize.width() + 2 * gap::xs, trackSize.height() + 2 * gap::xs}; }
    bool on = false;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setOpacity(this->isEnabled() ? 1 : disabledOpacity);
        const double amount = position_.toward(on ? 1 : 0, *this);
        QRectF track(QPointF(), trackSize);
        track.moveCenter(QRectF(this->rect()).center());
        paintBox(painter, track, track.height(), mix(color(Role::raised), color(Tone::primary), amount),
                 mix(withAlpha(color(Tone::muted), 0.7), color(Tone::primary), amount), 1.5);
        const double diameter = std::lerp(12, 18, amount);
        const double travel = (track.width() - track.height()) * (amount - 0.5);
        QRectF thumb(0, 0, diameter, diameter);
        thumb.moveCenter(track.center() + QPointF(this->isRightToLeft() ? -travel : travel, 0));
        paintBox(painter, thumb, diameter, mix(color(Tone::muted), onColor(Tone::primary), amount));
        if (showsFocus(*this))
            paintFocusRing(painter, track.adjusted(-gap::xs, -gap::xs, gap::xs, gap::xs), controlHeight);
    }

private:
    Transition position_;
};

} // namespace

Node Pressable::toNode() const {
    return custom<PressableWidget>([props = props_](PressableWidget& widget) { widget.setProps(props); });
}

Pressable pressable(QString name, Node content, Action onPressed) {
    return Pressable({.name = std::move(name), .content = std::move(content), .onPressed = std::move(onPressed)});
}

Node Tile::toNode() const {
    const Node subtitle = when(!subtitle_.isEmpty(), caption(subtitle_));
    const Node texts = column({label(title_).tone(tone_.value_or(Tone::normal)).bold(bold_).maxLines(maxLines_),
                               chip_.isEmpty() ? subtitle : wrap({subtitle, chip_})})
                           .gap(chip_.isEmpty() ? 0 : 2)
                           .padding(0, subtitle_.isEmpty() ? 6 : 2)
                           .expanded();

    const Node content =
        row({leading_.isEmpty() ? glyph(icon_, tone_.value_or(Tone::muted)) : leading_, texts,
             when(!trailing_.isEmpty() || trailingIcon_ != Icon::none,
                  row({trailing_, glyph(trailingIcon_, Tone::muted, 20)}).gap(gap::xs))})
            .gap(14)
            .padding(gap::m, gap::s, trailing_.isEmpty() && trailingIcon_ == Icon::none ? gap::m : 12, gap::s);
    return Pressable({.name = title_,
                      .content = content,
                      .onPressed = onPressed_,
                      .description = subtitle_,
                      .checked = checked_,
                      .selected = selected_,
                      .raised = raised_});
}

Tile tile(QString title, Action onPressed) {
    return Tile(std::move(title)).onPressed(std::move(onPressed));
}

Tile switchTile(QString title, bool on, Handler<bool> onChanged) {
    const Node mark = custom<Switch<QWidget>>([on](Switch<QWidget>& widget) {
        widget.on = on;
        widget.update();
    });
    return tile(std::move(title), [on, onChanged] { onChanged(!on); }).trailing(mark).checked(on);
}

Tile radioTile(QString title, bool selected, Action onSelected) {
    const Node mark = selected ? glyph(Icon::radioButtonChecked, Tone::primary, radioSize)
                               : glyph(Icon::radioButtonUnchecked, Tone::muted, radioSize);
    return tile(std::move(title), selected ? Action([] {}) : onSelected).leading(mark).checked(selected);
}

Node toggle(QString name, bool on, Handler<bool> onChanged) {
    return custom<Switch<Control>>([=](Switch<Control>& widget) {
        widget.on = on;
        widget.setAction(name, [=] { onChanged(!on); });
        widget.setCheckable(true);
        widget.setChecked(on);
    });
}

Node infoRow(Icon icon, QString name, QString value) {
    const Node texts = column({caption(std::move(name)), subheading(std::move(value))}).gap(0).expanded();
    return row({glyph(icon), texts}).gap(14).padding(0, 2);
}

} // namespace zz::ui
