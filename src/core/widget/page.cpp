#include "core/widget/page.h"

#include "core/router/navigation_scaffold.h"
#include "core/router/router.h"
#include "core/router/router_view.h"
#include "core/widget/button.h"
#include "core/widget/label.h"
#include "core/widget/layout.h"
#include "core/widget/view.h"

namespace zz::ui {
namespace {

constexpr int appBarHeight = 60;
constexpr int pagePadding = gap::m - focusMargin;

class AppBar : public View {
public:
    void setProps(Node title, Nodes actions) {
        title_ = std::move(title);
        actions_ = std::move(actions);
    }

    Node build() override {
        const Node leading = leadingButton();
        return row({leading, title_.expanded(), row(actions_).gap(gap::xs)})
            .padding(leading.isEmpty() ? gap::l : gap::s, 0, gap::s + focusMargin, 0)
            .height(appBarHeight);
    }

private:
    Node leadingButton() {
        if (isOnPushedPage(*this))
            return iconButton(Icon::arrowBack, words().back, [this] { router().pop(); });
        return drawerButtonFor(*this);
    }

    Node title_;
    Nodes actions_;
};

Node placeholder(Node picture, const QString& text, Node action) {
    return column({std::move(picture), when(!text.isEmpty(), label(text).muted().centered().maxWidth(360)),
                   action.align(Align::center)})
        .gap(gap::m)
        .padding(gap::m, gap::l)
        .justify(Align::center)
        .expanded();
}

} // namespace

Node NestedAppBar(QString title, Nodes actions) {
    return NestedAppBar(heading(std::move(title)).maxLines(2), std::move(actions));
}

Node NestedAppBar(Node title, Nodes actions) {
    return view<AppBar>(std::move(title), std::move(actions));
}

Node Page::toNode() const {
    const auto pinned = [this](Node node, int top, int bottom) {
        return when(!node.isEmpty(), column({node.maxWidth(width_)}).padding(pagePadding, top, pagePadding, bottom));
    };
    const Node body = column({when(pulled_, ring(gap::l)), group(body_)}).gap(gap_).justify(justify_);
    const Node padded = column({Node(body).maxWidth(width_).expanded()})
                            .padding(pagePadding, appBar_.isEmpty() ? pagePadding : gap::xs, pagePadding,
                                     footer_.isEmpty() ? pagePadding : 0);
    return column({appBar_, pinned(header_, 0, gap::xs),
                   scroll(padded).onPull(onPull_).centresFocus(centresFocus_).expanded(),
                   pinned(footer_, gap::s, pagePadding)})
        .gap(0);
}

Node SliverLoadingBodyPlaceholder(QString text) {
    return placeholder(ring(36), text, {});
}

Node SliverErrorBodyPlaceholder(QString text, Node action) {
    return placeholder(emblem(Icon::errorOutline, Tone::error, 72), text, std::move(action));
}

Node emptyBody(Icon icon, QString text, Node action) {
    return placeholder(emblem(icon, Tone::muted, 88), text, std::move(action));
}

Node TipCard(QString text, Tone tone, Icon icon) {
    return row({glyph(icon, tone), label(std::move(text)).expanded()}).gap(12).padding(gap::m, 12).tinted(tone);
}

} // namespace zz::ui
