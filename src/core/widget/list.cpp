#include "core/widget/list.h"

#include "core/theme/painting.h"
#include "core/widget/focus.h"
#include "core/widget/layout.h"

#include <QAbstractItemDelegate>
#include <QKeyEvent>
#include <QListView>
#include <QPainter>
#include <QScrollBar>

namespace zz::ui {
namespace {

constexpr int rowHeight = 56;
constexpr int avatarSize = 36;
constexpr QSize leastSize{200, 2 * rowHeight};

class RowModel : public QAbstractListModel {
public:
    RowModel(const List::Props& props, QObject* parent) : QAbstractListModel(parent), props_(props) {}

    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : count_; }

    QVariant data(const QModelIndex& index, int role) const override {
        const bool isText = role == Qt::DisplayRole || role == Qt::AccessibleTextRole;
        return isText && index.isValid() && index.row() < props_.count ? props_.delegate.text(index.row()) : QVariant();
    }

    /// Rows come and go at the end, where a reset would lose the scroll position and the current row.
    void followCount() {
        if (props_.count > count_) {
            beginInsertRows({}, count_, props_.count - 1);
            count_ = props_.count;
            endInsertRows();
        } else if (props_.count < count_) {
            beginRemoveRows({}, props_.count, count_ - 1);
            count_ = props_.count;
            endRemoveRows();
        }
    }

private:
    const List::Props& props_;
    int count_ = 0;
};

class Delegate : public QAbstractItemDelegate {
public:
    Delegate(const List::Props& props, QListView* view) : QAbstractItemDelegate(view), props_(props), view_(*view) {}

    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex& index) const override {
        // Until the list has its place it has no width worth measuring rows for: its resize lays them out again.
        // A uniform list measures only its first row, and keeps that.
        if (!props_.uniform && !view_.testAttribute(Qt::WA_Resized))
            return {1, rowHeight};
        const int width = view_.viewport()->width();
        return {1, index.row() < props_.count ? props_.delegate.height(index.row(), width) : 0};
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        if (index.row() >= props_.count)
            return;
        const QRect area(0, option.rect.y(), view_.viewport()->width(), option.rect.height());
        painter->save();
        if (props_.onPressed && (option.state & QStyle::State_MouseOver))
            paintBox(*painter, area, cornerRadius, withAlpha(color(Tone::normal), 0.05));
        props_.delegate.paint(*painter, area, index.row(), view_.layoutDirection());
        painter->restore();
        if (showsFocus(view_) && index == view_.currentIndex())
            paintFocusRing(*painter, area, cornerRadius);
    }

private:
    const List::Props& props_;
    const QListView& view_;
};

class ListWidget : public QListView {
public:
    explicit ListWidget(QWidget* parent) : QListView(parent), model_(new RowModel(props_, this)) {
        setModel(model_);
        setItemDelegate(new Delegate(props_, this));
        setFrameShape(NoFrame);
        setSelectionMode(NoSelection);
        setEditTriggers(NoEditTriggers);
        setVerticalScrollMode(ScrollPerPixel);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setResizeMode(Adjust);
        viewport()->setAutoFillBackground(false);
        viewport()->setAttribute(Qt::WA_Hover);
        connect(this, &QListView::clicked, this, [this](const QModelIndex& index) { press(index); });
        QScrollBar* bar = verticalScrollBar();
        connect(bar, &QScrollBar::valueChanged, this, [this, bar](int value) { atEnd_ = value >= bar->maximum(); });
        connect(bar, &QScrollBar::rangeChanged, this, [this, bar](int, int maximum) {
            if (props_.fromBottom && atEnd_)
                bar->setValue(maximum);
        });
    }

    void setProps(const List::Props& props) {
        props_ = props;
        setAccessibleName(props.name);
        setUniformItemSizes(props.uniform);
        // The bar keeps its room, so that rows of wrapped text do not change width when it appears.
        setVerticalScrollBarPolicy(props.uniform ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOn);
        setFocusPolicy(props.count > 0 ? Qt::StrongFocus : Qt::NoFocus);
        model_->followCount();
        if (!props.uniform)
            scheduleDelayedItemsLayout();
        viewport()->update();
    }

    QSize sizeHint() const override { return leastSize; }

protected:
    void updateGeometries() override {
        if (props_.fromBottom) {
            const int above = std::max(0, height() - contentsSize().height());
            if (above != viewportMargins().top())
                setViewportMargins(0, above, 0, 0);
        }
        QListView::updateGeometries();
        verticalScrollBar()->setSingleStep(gap::l);
    }

    void resizeEvent(QResizeEvent* event) override {
        QListView::resizeEvent(event);
        if (!props_.uniform && event->size().width() != event->oldSize().width())
            scheduleDelayedItemsLayout();
    }

    void focusInEvent(QFocusEvent* event) override {
        // Qt would start at the first row, which may be far out of view.
        if (!viewport()->rect().intersects(visualRect(currentIndex())) && event->reason() != Qt::MouseFocusReason)
            setCurrentIndex(indexAt({0, props_.fromBottom ? viewport()->height() - 1 : 0}));
        QListView::focusInEvent(event);
    }

    void keyPressEvent(QKeyEvent* event) override {
        const int key = event->key();
        const int row = currentIndex().row();
        if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space)
            press(currentIndex());
        else if ((key == Qt::Key_Up && row <= 0) || (key == Qt::Key_Down && row == props_.count - 1))
            event->ignore();
        else
            QListView::keyPressEvent(event);
    }

private:
    void press(const QModelIndex& index) {
        if (index.isValid() && index.row() < props_.count)
            props_.onPressed(index.row());
    }

    List::Props props_;
    RowModel* model_;
    bool atEnd_ = true;
};

void paintRow(QPainter& painter, const QRect& area, const ListRow& row, Qt::LayoutDirection direction) {
    const auto placed = [&](const QRect& part) { return mirrored(part, area, direction); };
    if (row.selected)
        paintBox(painter, area, cornerRadius, tint(Tone::primary));
    QRect rest = area.adjusted(12, 0, -12, 0);
    if (row.icon != Icon::none || !row.initials.isEmpty()) {
        const QRect avatar = placed({rest.left(), rest.center().y() + 1 - avatarSize / 2, avatarSize, avatarSize});
        paintBox(painter, avatar, avatarSize, tint(row.iconTone));
        if (row.initials.isEmpty())
            paintIcon(painter, avatar, row.icon, color(row.iconTone), 20, direction);
        paintText(painter, avatar, row.initials, {.bold = true, .maxLines = 1, .align = Align::center},
                  color(row.iconTone), direction);
        rest.setLeft(rest.left() + avatarSize + 12);
    }
    if (row.trailing != Icon::none) {
        paintIcon(painter, placed({rest.right() + 1 - glyphSize, rest.top(), glyphSize, rest.height()}), row.trailing,
                  color(row.trailingTone), glyphSize, direction);
        rest.setRight(rest.right() - glyphSize - gap::s);
    }
    if (!row.tag.isEmpty()) {
        const QSize size = tagSize(row.tag).boundedTo({rest.width() / 2, rest.height()});
        const QPoint corner(rest.right() + 1 - size.width(), rest.center().y() + 1 - size.height() / 2);
        paintTag(painter, placed({corner, size}), row.tag, row.tagTone);
        rest.setRight(corner.x() - gap::s);
    }
    const int titleHeight = lineHeight(TextStyle::body);
    const int subtitleHeight = row.subtitle.isEmpty() ? 0 : lineHeight(TextStyle::small);
    const int top = rest.top() + (rest.height() - titleHeight - subtitleHeight) / 2;
    paintText(painter, placed({rest.left(), top, rest.width(), titleHeight}), row.title,
              {.bold = row.selected, .maxLines = 1}, color(Tone::normal), direction);
    paintText(painter, placed({rest.left(), top + titleHeight, rest.width(), subtitleHeight}), row.subtitle,
              {.style = TextStyle::small, .maxLines = 1}, color(Tone::muted), direction);
}

} // namespace

Node List::toNode() const {
    Node list = custom<ListWidget>([props = props_](ListWidget& widget) { widget.setProps(props); });
    return props_.onCard ? tileCard({list.expanded()}).padding(gap::xs) : list;
}

List itemList(QString name, int count, std::function<ListRow(int)> rowAt) {
    RowDelegate delegate{
        .text =
            [rowAt](int index) {
                const ListRow row = rowAt(index);
                QStringList parts{row.title, row.subtitle, row.tag};
                parts.removeAll(QString());
                return parts.join('\n');
            },
        .height = [](int, int) { return rowHeight; },
        .paint = [rowAt](QPainter& painter, const QRect& area, int index,
                         Qt::LayoutDirection direction) { paintRow(painter, area, rowAt(index), direction); }};
    return paintedList(std::move(name), count, std::move(delegate)).uniform();
}

List paintedList(QString name, int count, RowDelegate delegate) {
    return List({.name = std::move(name), .count = count, .delegate = std::move(delegate)});
}

} // namespace zz::ui
