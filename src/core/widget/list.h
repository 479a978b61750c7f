#pragma once
/// Long lists: one model and one delegate, and no widget per row. Only the rows in view are asked for and painted.
/// The functions run after the build, so let them capture the items by value (a `shared_ptr`, an implicitly shared
/// `QList`). A list takes the room that its siblings leave and scrolls by itself.

#include "core/widget/action.h"
#include "core/widget/node.h"

namespace zz::ui {

/// The standard row of `itemList`.
struct ListRow {
    QString title;
    QString subtitle;
    Icon icon = Icon::none;
    /// In place of the icon: one or two letters, or an emoji.
    QString initials;
    Tone iconTone = Tone::muted;
    QString tag;
    Tone tagTone = Tone::warning;
    Icon trailing = Icon::none;
    Tone trailingTone = Tone::primary;
    bool selected = false;
};

/// How to show rows of your own. Paint with "core/theme/painting.h".
struct RowDelegate {
    /// What a screen reader says for the row.
    std::function<QString(int row)> text;
    std::function<int(int row, int width)> height;
    std::function<void(QPainter& painter, const QRect& area, int row, Qt::LayoutDirection direction)> paint;
};

class List : public Element<List> {
public:
    struct Props {
        QString name;
        int count = 0;
        RowDelegate delegate;
        Handler<int> onPressed;
        bool uniform = false;
        bool fromBottom = false;
        bool onCard = false;
    };

    explicit List(Props props) : props_(std::move(props)) { traits.stretch = 1; }

    /// A click, Enter or Space on a row.
    List& onPressed(Handler<int> handler) { return set(props_.onPressed, std::move(handler)); }
    /// Every row is as high as the first: thousands of rows then cost no more than ten.
    List& uniform() { return set(props_.uniform, true); }
    /// Rows gather at the bottom, and the view stays at the last one unless the user has scrolled up.
    List& fromBottom() { return set(props_.fromBottom, true); }
    List& onCard() { return set(props_.onCard, true); }

    Node toNode() const;

private:
    Props props_;
};

/// `name` is what a screen reader calls the list.
List itemList(QString name, int count, std::function<ListRow(int row)> rowAt);
List paintedList(QString name, int count, RowDelegate delegate);

} // namespace zz::ui
