#include "core/widget/button.h"

#include "core/theme/painting.h"
#include "core/widget/app_host.h"
#include "core/widget/control.h"
#include "core/widget/focus.h"
#include "core/widget/menu.h"

#include <QPainter>
#include <QToolTip>

namespace zz::ui {
namespace {

constexpr int buttonIconSize = 18;
constexpr int outerHeight = controlHeight + 2 * focusMargin;

void scaleAround(QPainter& painter, QPointF center, double factor) {
    painter.translate(center);
    painter.scale(factor, factor);
    painter.translate(-center);
}

class ButtonWidget : public Control {
public:
    using Look = Button::Look;
    using Control::Control;

    void setProps(const Button::Props& props) {
        props_ = props;
        if (props.look == Look::chip && props.selected)
            props_.icon = Icon::check;
        setAction(props.text, props.onPressed);
        setBusy(props.busy);
        setCheckable(props.look == Look::chip);
        setChecked(props.selected);
    }

    QSize sizeHint() const override { return {textWidth(props_.text, format()) + chrome(), outerHeight}; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override {
        const int text = textSize(props_.text, format(), width - chrome()).height();
        return std::max(outerHeight, text + 2 * (gap::s + focusMargin));
    }
    bool splitsWord() const override { return textSplitsWord(props_.text, format(), width() - chrome()); }
    bool isFilled() const { return props_.look == Look::filled; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        prepare(painter);
        const double grown = focusAmount();
        const double inset = focusMargin * (1 - grown);
        const QRectF surface = QRectF(rect()).adjusted(inset, inset, -inset, -inset);
        const double radius = props_.look == Look::chip ? height() : cornerRadius;
        const bool outlined = props_.look == Look::outlined || (isQuiet() && !props_.selected);
        paintBox(painter, surface, radius, fill(), outlined ? color(Role::outline) : QColor());
        paintBox(painter, surface, radius, withAlpha(ink(), stateLayer()));
        if (showsFocus(*this) && props_.look == Look::filled)
            paintFocusRing(painter, surface, radius, Tone::normal, ink());
        else if (showsFocus(*this))
            paintFocusRing(painter, surface, radius, props_.tone);
        if (isBusy()) {
            QRectF area(0, 0, 20, 20);
            area.moveCenter(surface.center());
            return paintRing(painter, *this, area, ink());
        }
        constexpr double growth = 0.04;
        scaleAround(painter, surface.center(), 1 + growth * grown);
        paintContent(painter);
    }

private:
    bool isQuiet() const { return props_.look == Look::chip || props_.look == Look::dropDown; }
    int sidePadding() const { return focusMargin + (props_.look == Look::text || isQuiet() ? 12 : 20); }
    int iconRoom() const { return props_.icon == Icon::none ? 0 : buttonIconSize + gap::s; }
    int chrome() const { return 2 * sidePadding() + iconRoom(); }

    TextFormat format() const { return {.bold = !isQuiet(), .maxLines = props_.maxLines, .align = Align::center}; }

    QColor fill() const {
        if (props_.look == Look::filled)
            return color(props_.tone);
        return props_.look == Look::tonal || props_.selected ? tint(props_.tone) : QColor();
    }

    QColor ink() const {
        if (props_.look == Look::filled)
            return onColor(props_.tone);
        return color(isQuiet() && !props_.selected ? Tone::normal : props_.tone);
    }

    void paintContent(QPainter& painter) const {
        const int text = std::min(textWidth(props_.text, format()), width() - chrome());
        const int start = (width() - text - iconRoom()) / 2;
        QRect iconArea(start, 0, buttonIconSize, height());
        QRect textArea(start + iconRoom(), 0, text, height());
        if (props_.look == Look::dropDown) {
            textArea.moveLeft(sidePadding());
            iconArea.moveRight(width() - sidePadding());
        }
        const auto direction = layoutDirection();
        paintIcon(painter, mirrored(iconArea, rect(), direction), props_.icon, ink(), buttonIconSize, direction);
        paintText(painter, mirrored(textArea, rect(), direction), props_.text, format(), ink(), direction);
    }

    Button::Props props_;
};

class IconButtonWidget : public Control {
public:
    using Control::Control;

    void setProps(const IconButton::Props& props) {
        if (props.highlighted && !props_.highlighted && isVisible())
            QToolTip::showText(mapToGlobal(rect().center()), plainTooltip(props.name), this);
        else if (props_.highlighted && !props.highlighted)
            QToolTip::hideText();
        props_ = props;
        setAction(props.name, props.onPressed);
        setAccessibleDescription(props.badge.value_or(QString()));
        setBusy(props.busy || props.spinning);
        if (!props.tabStop)
            setFocusPolicy(Qt::NoFocus);
    }

    QSize sizeHint() const override { return {controlHeight, controlHeight}; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        prepare(painter);
        QRectF area(0, 0, controlHeight, controlHeight);
        area.moveCenter(QRectF(rect()).center());
        const QColor ink = color(props_.tone);
        paintBox(painter, area, controlHeight, withAlpha(ink, 1.5 * stateLayer()));
        if (showsFocus(*this))
            paintFocusRing(painter, area, controlHeight);
        if (props_.busy)
            return paintRing(painter, *this, area.adjusted(10, 10, -10, -10), color(Tone::primary));

        constexpr double growth = 0.2;
        constexpr std::chrono::milliseconds turn{900};
        painter.save();
        painter.translate(area.center());
        painter.rotate(props_.spinning ? 360 * cyclePhase(*this, turn) : 0);
        scaleAround(painter, {}, props_.highlighted ? pulseScale() : 1 + growth * focusAmount());
        paintIcon(painter, {}, props_.icon, ink, glyphSize, layoutDirection());
        painter.restore();
        if (props_.badge) {
            // As far out as the widget allows.
            const int side = props_.badge->size() > 2 ? 5 : props_.badge->size() == 2 ? 8 : 12;
            paintBadge(painter, area.center() + QPointF(isRightToLeft() ? -side : side, -11), *props_.badge,
                       props_.badgeTone);
        }
    }

private:
    double pulseScale() {
        constexpr double swell = 0.3;
        constexpr std::chrono::milliseconds beat{1000};
        return 1 + swell * (1 - std::abs(1 - 2 * cyclePhase(*this, beat)));
    }

    IconButton::Props props_;
};

Button button(Button::Look look, QString text, Action onPressed) {
    return Button({.look = look, .text = std::move(text), .onPressed = std::move(onPressed)});
}

} // namespace

Node Button::toNode() const {
    return custom<ButtonWidget>([props = props_](ButtonWidget& widget) { widget.setProps(props); });
}

Button filledButton(QString text, Action onPressed) {
    return button(Button::Look::filled, std::move(text), std::move(onPressed));
}

Button tonalButton(QString text, Action onPressed) {
    return button(Button::Look::tonal, std::move(text), std::move(onPressed));
}

Button outlinedButton(QString text, Action onPressed) {
    return button(Button::Look::outlined, std::move(text), std::move(onPressed));
}

Button textButton(QString text, Action onPressed) {
    return button(Button::Look::text, std::move(text), std::move(onPressed));
}

Button choiceChip(QString text, bool selected, Action onPressed) {
    return Button(
        {.look = Button::Look::chip, .text = std::move(text), .onPressed = std::move(onPressed), .selected = selected});
}

bool focusDefaultButton(QWidget& scope) {
    ButtonWidget* found = nullptr;
    for (QWidget* child : scope.findChildren<QWidget*>()) {
        auto* button = dynamic_cast<ButtonWidget*>(child);
        if (!button || !button->isFilled() || !button->isVisibleTo(&scope))
            continue;
        if (std::exchange(found, button))
            return false;
    }
    if (!found || !found->isEnabled())
        return false;
    found->setFocus(Qt::TabFocusReason);
    return true;
}

Node IconButton::toNode() const {
    return custom<IconButtonWidget>([props = props_](IconButtonWidget& widget) { widget.setProps(props); });
}

IconButton iconButton(Icon icon, QString name, Action onPressed) {
    return IconButton({.icon = icon, .name = std::move(name), .onPressed = std::move(onPressed)});
}

std::optional<QString> countBadge(int count) {
    constexpr int mostShown = 99;
    if (count <= 0)
        return std::nullopt;
    return count > mostShown ? QString::number(mostShown) + '+' : QString::number(count);
}

Node menuButton(std::vector<MenuItem> items) {
    return custom<IconButtonWidget>([items = std::move(items)](IconButtonWidget& widget) {
        const QString name = AppHost::of(widget)->words().more;
        widget.setToolTip(plainTooltip(name));
        widget.setProps(
            {.icon = Icon::moreVert, .name = name, .onPressed = [&widget, items] { showMenu(widget, items); }});
    });
}

Node dropDown(QString name, QStringList options, int selected, Handler<int> onSelected) {
    return custom<ButtonWidget>([=](ButtonWidget& widget) {
        const auto open = [=, &widget] {
            std::vector<MenuItem> items;
            for (int i = 0; i < options.size(); ++i)
                items.push_back({options[i], [=] { onSelected(i); }});
            showMenu(widget, std::move(items), selected);
        };
        widget.setProps({.look = Button::Look::dropDown,
                         .text = options.value(selected),
                         .onPressed = open,
                         .icon = Icon::expandMore,
                         .maxLines = 1});
        widget.setAccessibleDescription(name);
    });
}

} // namespace zz::ui
