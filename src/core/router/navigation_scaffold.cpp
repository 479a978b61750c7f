#include "core/router/navigation_scaffold.h"

#include "core/widget/app_host.h"
#include "core/widget/button.h"
#include "core/widget/control.h"
#include "core/widget/focus.h"
#include "core/widget/label.h"
#include "core/widget/layout.h"
#include "core/widget/view.h"

#include <QPainter>

namespace zz::ui {
namespace {

constexpr int narrowestRail = 76;
constexpr int widestRail = 112;
constexpr QSize pillSize{56, 32};
constexpr int drawerRowHeight = 48;

/// One destination: an icon above its label on the rail, beside it in the drawer.
class DestinationButton : public Control {
public:
    using Control::Control;

    void setProps(const Destination& destination, bool onRail) {
        destination_ = destination;
        onRail_ = onRail;
        setAction(destination.label, destination.onSelected);
        const QString description = destination.badgeDescription;
        setAccessibleDescription(destination.badge ? (description.isEmpty() ? *destination.badge : description) : "");
        setCheckable(true);
        setChecked(destination.selected);
    }

    QSize sizeHint() const override {
        // Measured in bold, so that the rail keeps its width when the selection moves.
        const int text = textWidth(destination_.label, format(true));
        return {std::clamp(text + gap::s, narrowestRail, widestRail), 0};
    }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override {
        const int text = textSize(destination_.label, format(true), width - gap::s).height();
        return onRail_ ? pillSize.height() + text + 3 * gap::xs : drawerRowHeight;
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        prepare(painter);
        const auto direction = layoutDirection();
        const auto placed = [&](const QRect& area) { return mirrored(area, rect(), direction); };
        const QRect pill = onRail_ ? QRect({(width() - pillSize.width()) / 2, gap::xs}, pillSize) : rect();
        const double selected = selection_.toward(destination_.selected ? 1 : 0, *this);
        paintBox(painter, pill, pill.height(), withAlpha(tint(Tone::primary), 1.3 * selected));
        paintBox(painter, pill, pill.height(), withAlpha(color(Tone::normal), stateLayer()));
        if (showsFocus(*this))
            paintFocusRing(painter, pill, pill.height());

        const QRect icon = onRail_ ? pill : placed({0, 0, pillSize.width(), height()});
        paintIcon(painter, icon, destination_.icon, mix(color(Tone::muted), color(Tone::primary), selected), glyphSize,
                  direction);
        const int below = pill.bottom() + 1 + gap::xs;
        const QRect text = onRail_ ? QRect(gap::xs, below, width() - gap::s, height() - below - gap::xs)
                                   : placed(rect().adjusted(pillSize.width(), 0, -controlHeight, 0));
        paintText(painter, text, destination_.label, format(destination_.selected),
                  color(destination_.selected || !onRail_ ? Tone::normal : Tone::muted), direction);
        if (!destination_.badge)
            return;
        const QPoint corner = pill.center() + QPoint(isRightToLeft() ? -12 : 13, -8);
        const QPoint end = placed({width() - pillSize.width(), 0, pillSize.width(), height()}).center();
        paintBadge(painter, onRail_ ? corner : end, *destination_.badge, destination_.badgeTone);
    }

private:
    TextFormat format(bool bold) const {
        return onRail_ ? TextFormat{.style = TextStyle::small, .bold = bold, .maxLines = 2, .align = Align::center}
                       : TextFormat{.bold = bold, .maxLines = 1};
    }

    Destination destination_;
    bool onRail_ = true;
    Transition selection_{normalMotion};
};

Node destinationButton(const Destination& destination, bool onRail) {
    return custom<DestinationButton>([=](DestinationButton& button) { button.setProps(destination, onRail); });
}

class Scaffold;

class Drawer : public View {
public:
    void setProps(QPointer<Scaffold> scaffold);
    Node build() override;

private:
    QPointer<Scaffold> scaffold_;
};

class Scaffold : public View {
public:
    void setProps(std::vector<Destination> shown, Node body) {
        destinations = std::move(shown);
        body_ = std::move(body);
    }

    Node build() override {
        if (!isNarrow())
            closeDrawer();
        else if (drawer)
            drawer->rebuild();
        const Node buttons = each(destinations, [](const Destination& one) { return destinationButton(one, true); });
        const Node rail = row({scroll(column({logo(32), space(gap::s), buttons}).gap(gap::xs).padding(6, gap::m))
                                   .align(Align::stretch),
                               divider().align(Align::stretch)})
                              .gap(0);
        // The body's natural width must not squeeze the rail.
        return row({when(!isNarrow(), rail), body_.width(1).expanded()}).gap(0).items(Align::stretch);
    }

    void dispose() override { closeDrawer(); }

    void openDrawer() {
        const Action close = [self = QPointer(this)] {
            if (self)
                self->closeDrawer();
        };
        close();
        drawerId_ = host().openModal({.content = view<Drawer>(QPointer(this)),
                                      .placement = Modal::Placement::drawer,
                                      .onEscape = close,
                                      .onOutsideClick = close});
    }

    void closeDrawer() { host().closeModal(std::exchange(drawerId_, 0)); }

    std::vector<Destination> destinations;
    QPointer<Drawer> drawer;

private:
    Node body_;
    int drawerId_ = 0;
};

void Drawer::setProps(QPointer<Scaffold> scaffold) {
    scaffold_ = std::move(scaffold);
    if (scaffold_)
        scaffold_->drawer = this;
}

Node Drawer::build() {
    if (!scaffold_)
        return {};
    const Node buttons = each(scaffold_->destinations, [this](Destination one) {
        one.onSelected = [scaffold = scaffold_, select = one.onSelected] {
            if (!scaffold)
                return;
            scaffold->closeDrawer();
            select();
        };
        return destinationButton(one, false).autofocus(one.selected);
    });
    const Node brand = row({logo(32), heading(texts().general.appTitle())}).gap(12).padding(12, gap::s, 12, gap::m);
    return scroll(column({brand, buttons}).gap(2).padding(12));
}

} // namespace

Node navigationScaffold(std::vector<Destination> destinations, Node body) {
    return view<Scaffold>(std::move(destinations), std::move(body));
}

Node drawerButtonFor(const View& view) {
    Scaffold* scaffold = view.ancestor<Scaffold>();
    if (!scaffold || !view.isNarrow())
        return {};
    IconButton button = iconButton(Icon::menu, view.words().menu, [scaffold] { scaffold->openDrawer(); });
    for (const Destination& destination : scaffold->destinations) {
        if (destination.badge)
            return button.badge(QString(), destination.badgeTone);
    }
    return button;
}

} // namespace zz::ui
