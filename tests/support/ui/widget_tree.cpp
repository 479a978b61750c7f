#include "support/ui/widget_tree.h"

#include "core/widget/composite.h"
#include "core/widget/control.h"
#include "core/widget/label_widget.h"
#include "core/widget/scroll_panel.h"

#include <QAbstractScrollArea>

namespace zz::test {
namespace {

bool isControl(const QWidget& widget) {
    return (widget.focusPolicy() != Qt::NoFocus && !widget.focusProxy()) || dynamic_cast<const ui::Control*>(&widget);
}

/// Whether something around it cuts a part off that no scrolling can bring back.
bool isClipped(const QWidget& widget) {
    QRect area = widget.rect();
    for (const QWidget* each = &widget; each->parentWidget(); each = each->parentWidget()) {
        const QWidget* parent = each->parentWidget();
        area.translate(each->pos());
        if (dynamic_cast<const ui::ScrollPanel*>(parent))
            area.setRect(area.x(), 0, area.width(), std::min(area.height(), ui::controlHeight));
        if (!parent->rect().contains(area))
            return true;
    }
    return false;
}

bool lacksRoom(const QWidget& widget) {
    if (qobject_cast<const QAbstractScrollArea*>(&widget))
        return widget.size().isEmpty();
    if (widget.hasHeightForWidth())
        return widget.width() == 0 || widget.height() < widget.heightForWidth(widget.width());
    return widget.height() < widget.sizeHint().height();
}

bool splitsWord(const QWidget& widget) {
    // Addresses and the like have no better place to break.
    const auto isProse = [](const QString& text) { return !text.contains(u'/') && !text.contains(u'@'); };
    if (const auto* label = dynamic_cast<const ui::LabelWidget*>(&widget))
        return isProse(label->text()) && label->splitsWord();
    const auto* control = dynamic_cast<const ui::Control*>(&widget);
    return control && isProse(nameOf(widget)) && control->splitsWord();
}

} // namespace

bool isLeaf(const QWidget& widget) {
    return !dynamic_cast<const ui::Composite*>(&widget) && (isControl(widget) || !nameOf(widget).isEmpty());
}

QRect shownPart(const QWidget& widget, const QWidget& root) {
    QRect area = widget.rect();
    for (const QWidget* each = &widget; each != &root; each = each->parentWidget())
        area = area.translated(each->pos()) & each->parentWidget()->rect();
    return area;
}

QList<QWidget*> visibleTree(QWidget& root) {
    if (root.isHidden())
        return {};
    QList<QWidget*> tree{&root};
    if (const auto* composite = dynamic_cast<const ui::Composite*>(&root)) {
        for (const ui::Composite::Item& item : composite->items())
            tree += visibleTree(*item.widget);
    } else if (!qobject_cast<QAbstractScrollArea*>(&root)) {
        for (QWidget* child : root.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            // A tooltip is a window of its own, which the system places and sizes.
            if (!child->isWindow())
                tree += visibleTree(*child);
        }
    }
    return tree;
}

QString nameOf(const QWidget& widget) {
    const auto* label = qobject_cast<const QLabel*>(&widget);
    return label ? label->text() : widget.accessibleName();
}

QStringList auditTree(QWidget& root) {
    QStringList faults;
    QList<const QWidget*> leaves;
    for (const QWidget* widget : visibleTree(root)) {
        const QString name = '"' + nameOf(*widget) + '"';
        if (isControl(*widget) && nameOf(*widget).isEmpty())
            faults.append("a control has no name: " + QString(typeid(*widget).name()));
        if (!isLeaf(*widget))
            continue;
        if (lacksRoom(*widget) || isClipped(*widget))
            faults.append("clipped: " + name);
        if (splitsWord(*widget))
            faults.append("broken inside a word: " + name);
        for (const QWidget* other : leaves) {
            if (!other->isAncestorOf(widget) && shownPart(*other, root).intersects(shownPart(*widget, root)))
                faults.append("overlapping: \"" + nameOf(*other) + "\" and " + name);
        }
        leaves.append(widget);
    }
    return faults;
}

} // namespace zz::test
