#include "core/widget/layout.h"

#include "core/theme/painting.h"
#include "core/widget/composite.h"
#include "core/widget/focus.h"
#include "core/widget/scroll_panel.h"

#include <QHash>
#include <QPainter>

#include <algorithm>
#include <numeric>

namespace zz::ui {
namespace {

int offsetFor(Align align, int spare) {
    spare = std::max(spare, 0);
    return align == Align::center ? spare / 2 : align == Align::end ? spare : 0;
}

class BoxPanel : public Panel<> {
public:
    using Panel::Panel;

    void setProps(const Box::Props& props) {
        props_ = props;
        setChildren(std::exchange(props_.children, {}));
        update();
    }

protected:
    int naturalWidth() const override {
        const int inner = props_.flow == Box::Flow::column ? Composite::naturalWidth() : widthSideBySide();
        return inner + insets().left() + insets().right();
    }

    int heightFor(int width) const override {
        int bottom = 0;
        for (const QRect& cell : cells(innerWidth(width), std::nullopt))
            bottom = std::max(bottom, cell.y() + cell.height());
        return bottom + insets().top() + insets().bottom();
    }

    void arrange() override {
        const QRect inner = rect().marginsRemoved(insets());
        const std::vector<QRect> areas = cells(innerWidth(width()), inner.height());
        for (size_t i = 0; i < areas.size(); ++i)
            place(items()[i], areas[i].translated(inner.topLeft()));
    }

    void paintEvent(QPaintEvent*) override {
        if (!hasSurface())
            return;
        QPainter painter(this);
        const QColor border = props_.border ? withAlpha(color(*props_.border), 0.6) : QColor();
        paintBox(painter, rect().marginsRemoved(QMargins() + focusMargin), cornerRadius, fillColor(), border);
    }

private:
    bool hasSurface() const { return props_.fill != Box::Fill::none || props_.border; }
    QMargins insets() const { return props_.padding + (hasSurface() ? focusMargin : 0); }
    int innerWidth(int width) const { return std::max(0, width - insets().left() - insets().right()); }
    int totalGap() const { return items().empty() ? 0 : props_.gap * int(items().size() - 1); }

    QColor fillColor() const {
        switch (props_.fill) {
        case Box::Fill::none:
            return {};
        case Box::Fill::card:
            return color(Role::card);
        case Box::Fill::raised:
            return color(Role::raised);
        case Box::Fill::tint:
            return tint(props_.tint);
        }
        return {};
    }

    int widthSideBySide() const {
        int total = totalGap();
        for (const Item& item : items())
            total += item.naturalWidth();
        return total;
    }

    /// Where each child goes. Without a height, each takes what it needs.
    std::vector<QRect> cells(int width, std::optional<int> height) const {
        if (props_.flow == Box::Flow::wrap)
            return wrapCells(width);
        if (props_.flow == Box::Flow::column)
            return columnCells(width, height, props_.items);
        if (props_.orColumn && widthSideBySide() > width)
            return columnCells(width, std::nullopt, Align::stretch);
        return rowCells(width, height);
    }

    /// Adds `spare` to the sizes of the expanded children; gives what none of them took.
    int distribute(std::vector<int>& sizes, int spare) const {
        int shares = 0;
        for (const Item& item : items())
            shares += item.traits.stretch;
        for (size_t i = 0; i < sizes.size() && shares > 0; ++i) {
            const int part = spare * items()[i].traits.stretch / shares;
            sizes[i] = std::max(0, sizes[i] + part);
            spare -= part;
            shares -= items()[i].traits.stretch;
        }
        return spare;
    }

    std::vector<QRect> columnCells(int width, std::optional<int> height, Align across) const {
        std::vector<QRect> result;
        std::vector<int> heights;
        for (const Item& item : items()) {
            const Align align = item.traits.align.value_or(across);
            const bool fills = align == Align::stretch && item.traits.width == 0;
            const int wanted = !fills ? item.naturalWidth() : item.traits.maxWidth > 0 ? item.traits.maxWidth : width;
            const int own = std::min(wanted, width);
            result.emplace_back(offsetFor(align == Align::stretch ? Align::center : align, width - own), 0, own, 0);
            heights.push_back(item.heightFor(own));
        }
        const int needed = std::accumulate(heights.begin(), heights.end(), totalGap());
        int y = height ? offsetFor(props_.justify, distribute(heights, *height - needed)) : 0;
        for (size_t i = 0; i < result.size(); ++i) {
            result[i].setRect(result[i].x(), y, result[i].width(), heights[i]);
            y += heights[i] + props_.gap;
        }
        return result;
    }

    /// Narrows the widest children first, until all fit.
    void shrink(std::vector<int>& widths, int room) const {
        std::vector<size_t> flexible;
        for (size_t i = 0; i < widths.size(); ++i) {
            if (items()[i].shrinks())
                flexible.push_back(i);
            else
                room -= widths[i];
        }
        std::ranges::sort(flexible, {}, [&](size_t i) { return std::pair(widths[i], i); });
        int left = int(flexible.size());
        for (size_t i : flexible) {
            widths[i] = std::min(widths[i], std::max(0, room / left--));
            room -= widths[i];
        }
    }

    std::vector<QRect> rowCells(int width, std::optional<int> height) const {
        std::vector<int> widths;
        for (const Item& item : items())
            widths.push_back(item.naturalWidth());
        const int spare = width - std::accumulate(widths.begin(), widths.end(), totalGap());
        if (spare < 0)
            shrink(widths, width - totalGap());
        int x = spare < 0 ? 0 : offsetFor(props_.justify, distribute(widths, spare));

        std::vector<QRect> result;
        for (size_t i = 0; i < widths.size(); ++i) {
            const Item& item = items()[i];
            const Align align = item.traits.align.value_or(props_.items);
            const int own = height && align == Align::stretch ? *height : item.heightFor(widths[i]);
            result.emplace_back(x, height ? offsetFor(align, *height - own) : 0, widths[i], own);
            x += widths[i] + props_.gap;
        }
        return result;
    }

    std::vector<QRect> wrapCells(int width) const {
        std::vector<QRect> result;
        size_t lineStart = 0;
        int x = 0, y = 0, tallest = 0;
        const auto endLine = [&] {
            const int shift = offsetFor(props_.justify, width - x + props_.gap);
            for (; lineStart < result.size(); ++lineStart)
                result[lineStart].translate(shift, (tallest - result[lineStart].height()) / 2);
            y += tallest + std::min(props_.gap, gap::xs);
            x = tallest = 0;
        };
        for (const Item& item : items()) {
            const int own = std::min(item.naturalWidth(), width);
            if (x > 0 && x + own > width)
                endLine();
            result.emplace_back(x, y, own, item.heightFor(own));
            tallest = std::max(tallest, result.back().height());
            x += own + props_.gap;
        }
        endLine();
        return result;
    }

    Box::Props props_;
};

class Space : public QWidget {
public:
    using QWidget::QWidget;
    QSize sizeHint() const override { return {extent, extent}; }
    int extent = 0;
};

class Line : public QWidget {
public:
    using QWidget::QWidget;
    QSize sizeHint() const override { return {1, 1}; }
    int indent = 0;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter(this).fillRect(rect().adjusted(indent, 0, -indent, 0), withAlpha(color(Role::outline), 0.55));
    }
};

class StackPanel : public Panel<> {
public:
    using Panel::Panel;

    void setPages(const Nodes& pages) {
        if (QWidget* focused = window()->focusWidget(); top_ && focused && top_->isAncestorOf(focused))
            focusOnReturn_[top_] = focused;
        setChildren(pages);
        QWidget* top = items().empty() ? nullptr : items().back().widget;
        if (top == top_)
            return;
        top_ = top;
        for (const Item& item : items()) {
            if (item.widget != top)
                parkFocus(*item.widget);
            item.widget->setVisible(item.widget == top);
        }
        if (const QPointer<QWidget> control = focusOnReturn_.take(top))
            requestFocus(*control);
        focusOnReturn_.removeIf([](const auto& entry) { return entry.value().isNull(); });
    }

private:
    QPointer<QWidget> top_;
    QHash<const QWidget*, QPointer<QWidget>> focusOnReturn_;
};

} // namespace

Node Box::toNode() const {
    return custom<BoxPanel>([props = props_](BoxPanel& panel) { panel.setProps(props); });
}

Box column(Nodes children) {
    return Box({.flow = Box::Flow::column, .children = std::move(children)});
}

Box row(Nodes children) {
    return Box({.flow = Box::Flow::row, .children = std::move(children), .items = Align::center});
}

Box wrap(Nodes children) {
    return Box({.flow = Box::Flow::wrap, .children = std::move(children)});
}

Box card(Nodes children) {
    return Box({.children = std::move(children), .fill = Box::Fill::card}).padding(gap::m);
}

Box tileCard(Nodes children) {
    return card(std::move(children)).padding(0).gap(0);
}

Node space(int size) {
    return custom<Space>([size](Space& space) { space.extent = size; });
}

Node spacer() {
    return space(0).expanded();
}

Node divider(int indent) {
    return custom<Line>([indent](Line& line) { line.indent = indent; });
}

Node Scroll::toNode() const {
    return custom<ScrollPanel>(
        [content = content_, onPull = onPull_, centresFocus = centresFocus_](ScrollPanel& panel) {
            panel.onPull = onPull;
            panel.centresFocus = centresFocus;
            panel.setContent(content);
        });
}

Node pageStack(Nodes pages) {
    return custom<StackPanel>([pages = std::move(pages)](StackPanel& stack) { stack.setPages(pages); });
}

} // namespace zz::ui
