#include "core/widget/composite.h"

#include "core/theme/painting.h"
#include "core/widget/focus.h"

#include <QScopedValueRollback>

#include <algorithm>

namespace zz::ui {
namespace {

/// A pass arranges every container once, from the top, so the resize events that it causes need not.
bool arranging = false;

void flatten(const Nodes& nodes, const QString& prefix, std::vector<std::pair<QString, const Node*>>& flat) {
    for (size_t i = 0; i < nodes.size(); ++i) {
        const Node& node = nodes[i];
        if (node.isEmpty())
            continue;
        const QString id = prefix + (node.traits.key.isEmpty() ? "/" + QString::number(i) : "#" + node.traits.key);
        if (node.recipe()->type)
            flat.emplace_back(id, &node);
        else
            flatten(node.recipe()->members, id, flat);
    }
}

} // namespace

int Composite::Item::naturalWidth() const {
    if (traits.width > 0)
        return traits.width;
    const int natural = std::max(0, widget->sizeHint().width());
    return traits.maxWidth > 0 ? std::min(natural, traits.maxWidth) : natural;
}

int Composite::Item::heightFor(int width) const {
    if (traits.height > 0)
        return traits.height;
    return std::max(0, widget->hasHeightForWidth() ? widget->heightForWidth(width) : widget->sizeHint().height());
}

bool Composite::Item::shrinks() const {
    return traits.width == 0 && (traits.stretch > 0 || widget->hasHeightForWidth());
}

void Composite::setChildren(const Nodes& nodes) {
    std::vector<std::pair<QString, const Node*>> flat;
    flatten(nodes, {}, flat);
    std::vector<Item> previous = items_;
    std::vector<Item> next;
    next.reserve(flat.size());
    for (const auto& [id, node] : flat)
        next.push_back(adopt(id, *node, previous));
    items_ = std::move(next);
    for (const Item& item : previous) {
        if (item.widget)
            retire(*item.widget);
    }
}

Composite::Item Composite::adopt(const QString& id, const Node& node, std::vector<Item>& previous) {
    const Node::Recipe& recipe = *node.recipe();
    const auto kept = std::ranges::find_if(
        previous, [&](const Item& item) { return item.widget && item.id == id && *item.type == *recipe.type; });
    const bool isNew = kept == previous.end();
    QWidget* widget = isNew ? recipe.create(&self_) : std::exchange(kept->widget, nullptr);

    const Traits& traits = node.traits;
    if (!traits.enabled)
        parkFocus(*widget);
    widget->setEnabled(traits.enabled);
    widget->setObjectName(traits.key);
    widget->setToolTip(plainTooltip(traits.tooltip));
    if (traits.focus)
        *traits.focus->widget_ = widget;
    recipe.update(*widget);
    if (isNew) {
        widget->show();
        if (traits.autofocus)
            requestFocus(*widget);
    }
    return {id, recipe.type, widget, traits};
}

void Composite::retire(QWidget& widget) {
    parkFocus(widget);
    widget.hide();
    const auto unmount = [](auto& self, QWidget& each) -> void {
        if (auto* container = dynamic_cast<Composite*>(&each)) {
            for (const Item& item : container->items_)
                self(self, *item.widget);
            container->unmounted();
        }
    };
    unmount(unmount, widget);
    // Its own click handler may be what removed it.
    widget.deleteLater();
}

void Composite::relayoutAround(QWidget& widget) {
    QWidget* top = &widget;
    while (dynamic_cast<Composite*>(top->parentWidget()))
        top = top->parentWidget();
    if (auto* container = dynamic_cast<Composite*>(top))
        container->arrangeNow();
}

void Composite::arrangeNow() {
    if (arranging)
        return;
    const QScopedValueRollback pass(arranging, true);
    arrange();
}

void Composite::place(const Item& item, const QRect& area) {
    item.widget->setGeometry(mirrored(area, self_.rect(), self_.layoutDirection()));
    if (auto* container = dynamic_cast<Composite*>(item.widget))
        container->arrange();
}

int Composite::naturalWidth() const {
    int widest = 0;
    for (const Item& item : items_)
        widest = std::max(widest, item.naturalWidth());
    return widest;
}

int Composite::heightFor(int width) const {
    int tallest = 0;
    for (const Item& item : items_)
        tallest = std::max(tallest, item.heightFor(width));
    return tallest;
}

void Composite::arrange() {
    for (const Item& item : items_)
        place(item, self_.rect());
}

} // namespace zz::ui
