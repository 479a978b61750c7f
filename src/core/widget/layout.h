#pragma once
/// Columns, rows, cards and scrolling. Start and end follow the locale's direction.

#include "core/widget/action.h"
#include "core/widget/node.h"

#include <QMargins>

namespace zz::ui {

class Box : public Element<Box> {
public:
    enum class Flow { column, row, wrap };
    enum class Fill { none, card, raised, tint };

    struct Props {
        Flow flow = Flow::column;
        Nodes children;
        int gap = gap::s;
        QMargins padding;
        Align items = Align::stretch;
        Align justify = Align::start;
        bool orColumn = false;
        Fill fill = Fill::none;
        Tone tint = Tone::primary;
        std::optional<Tone> border;
    };

    explicit Box(Props props) : props_(std::move(props)) {}

    Box& gap(int gap) { return set(props_.gap, gap); }
    Box& padding(int all) { return padding(all, all); }
    Box& padding(int sides, int topAndBottom) { return padding(sides, topAndBottom, sides, topAndBottom); }
    Box& padding(int start, int top, int end, int bottom) {
        return set(props_.padding, QMargins(start, top, end, bottom));
    }
    /// Where the children lie across the flow. A column stretches them, a row centres them.
    Box& items(Align align) { return set(props_.items, align); }
    /// Where the children lie along the flow, when none is expanded.
    Box& justify(Align align) { return set(props_.justify, align); }
    /// For a row: stacks the children at full width when they do not fit side by side.
    Box& orColumn() { return set(props_.orColumn, true); }
    /// A surface one step above a card, for a box inside a card or a dialog.
    Box& raised() { return set(props_.fill, Fill::raised); }
    Box& tinted(Tone tone) { return set(props_.tint, tone).set(props_.fill, Fill::tint); }
    Box& border(Tone tone) { return set(props_.border, tone); }

    Node toNode() const;

private:
    Props props_;
};

Box column(Nodes children);
/// Children that are too wide together share the width and wrap their text.
Box row(Nodes children);
/// A row that continues on further lines.
Box wrap(Nodes children);
/// A padded column on a card.
Box card(Nodes children);
/// A card for tiles, which reach to its edges.
Box tileCard(Nodes children);

/// Empty room of a fixed size.
Node space(int size);
/// Empty room that takes what the siblings leave.
Node spacer();
/// A thin line, `indent` away from both ends.
Node divider(int indent = 0);

class Scroll : public Element<Scroll> {
public:
    explicit Scroll(Node content) : content_(std::move(content)) {}
    /// Runs when the user drags the content down from its top.
    Scroll& onPull(Action action) { return set(onPull_, std::move(action)); }
    /// Whether a control that gains the focus glides to the middle, or is only brought into view.
    Scroll& centresFocus(bool centres) { return set(centresFocus_, centres); }
    Node toNode() const;

private:
    Node content_;
    Action onPull_;
    bool centresFocus_ = true;
};

/// Scrolls `content` when it is higher than its room; lower content is stretched. Pages and dialogs scroll already.
inline Scroll scroll(Node content) {
    return Scroll(std::move(content));
}

/// Shows only the last child; those below it keep their state.
Node pageStack(Nodes pages);

} // namespace zz::ui
