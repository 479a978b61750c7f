#pragma once
/// The frame of a page: the pinned app bar, the scrolling column below it, and the bodies that fill an empty one.

#include "core/widget/action.h"
#include "core/widget/node.h"

namespace zz::ui {

/// The title with `actions` at its end. It starts with a back button on a pushed page, and otherwise with the
/// drawer's button when the navigation is a drawer.
Node NestedAppBar(QString title, Nodes actions = {});
/// With something other than a text for a title.
Node NestedAppBar(Node title, Nodes actions = {});

class Page : public Element<Page> {
public:
    Page(Node appBar, Nodes body) : appBar_(std::move(appBar)), body_(std::move(body)) {}

    Page& gap(int gap) { return set(gap_, gap); }
    /// A column narrower than the usual, as for a form.
    Page& narrow() { return set(width_, formWidth); }
    /// Centres a body that is lower than the window.
    Page& centered() { return set(justify_, Align::center); }
    /// Between the app bar and the body; it does not scroll.
    Page& header(Node node) { return set(header_, std::move(node)); }
    /// Below the body; it does not scroll.
    Page& footer(Node node) { return set(footer_, std::move(node)); }
    /// Runs when the user drags the body down from its top; a ring shows above the body while `busy`.
    Page& onPull(Action action, bool busy) { return set(onPull_, std::move(action)).set(pulled_, busy); }
    /// A control of the body that gains the focus is only brought into view, so that the page can choose which to
    /// glide to the middle itself (`centreFocused`).
    Page& focusOnlyInView() { return set(centresFocus_, false); }

    Node toNode() const;

private:
    static constexpr int formWidth = 440;

    Node appBar_;
    Nodes body_;
    Node header_;
    Node footer_;
    Action onPull_;
    int gap_ = 12;
    int width_ = contentWidth;
    Align justify_ = Align::start;
    bool pulled_ = false;
    bool centresFocus_ = true;
};

/// `body` scrolls in a centred column. An expanded node (a list, a placeholder) fills the height that is left.
inline Page page(Node appBar, Nodes body) {
    return {std::move(appBar), std::move(body)};
}

Node SliverLoadingBodyPlaceholder(QString text = {});
/// `action` is usually a retry button.
Node SliverErrorBodyPlaceholder(QString text, Node action = {});
Node emptyBody(Icon icon, QString text, Node action = {});

/// A hint on a wash of its tone.
Node TipCard(QString text, Tone tone = Tone::primary, Icon icon = Icon::lightbulbOutline);

} // namespace zz::ui
