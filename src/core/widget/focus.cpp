#include "core/widget/focus.h"

#include "core/widget/app_host.h"
#include "core/widget/composite.h"
#include "core/widget/scroll_panel.h"

#include <QApplication>

#include <algorithm>

namespace zz::ui {
namespace {

bool onKeyboard = false;

struct Stop {
    QWidget* widget;
    int order;
    size_t position;
};

void collect(QWidget& widget, int order, std::vector<Stop>& stops) {
    if (widget.isHidden() || !widget.isEnabled())
        return;
    stops.push_back({&widget, order, stops.size()});
    if (const auto* container = dynamic_cast<const Composite*>(&widget)) {
        for (const Composite::Item& item : container->items())
            collect(*item.widget, item.traits.focusOrder != 0 ? item.traits.focusOrder : order, stops);
        return;
    }
    for (QWidget* child : widget.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (!child->isWindow())
            collect(*child, order, stops);
    }
}

/// By the order that nodes ask for, lower first, and in reading order where that is equal.
std::vector<Stop> sortedStops(QWidget& scope) {
    std::vector<Stop> stops;
    collect(scope, 0, stops);
    std::ranges::sort(stops, {}, [](const Stop& stop) { return std::pair(stop.order, stop.position); });
    return stops;
}

bool isTabStop(const Stop& stop) {
    return (stop.widget->focusPolicy() & Qt::TabFocus) && !stop.widget->focusProxy();
}

} // namespace

void FocusHandle::request() const {
    // After the pending rebuild, which may be what shows or enables the control.
    post([widget = widget_] {
        if (*widget)
            requestFocus(**widget);
    });
}

void FocusHandle::release() const {
    if (*widget_)
        parkFocus(**widget_);
}

bool FocusHandle::hasFocus() const {
    return *widget_ && (*widget_)->hasFocus();
}

bool showsFocus(const QWidget& widget) {
    return onKeyboard && widget.hasFocus();
}

void setKeyboardInUse(bool inUse) {
    if (std::exchange(onKeyboard, inUse) != inUse && QApplication::focusWidget())
        QApplication::focusWidget()->update();
}

bool keyboardInUse() {
    return onKeyboard;
}

void requestFocus(QWidget& widget) {
    const AppHost* host = AppHost::of(widget);
    if (!host || !host->isCovered(widget))
        widget.setFocus();
}

void parkFocus(QWidget& widget) {
    const QWidget* focused = widget.window()->focusWidget();
    if (focused && widget.isAncestorOf(focused) && widget.parentWidget())
        widget.parentWidget()->setFocus();
}

std::vector<QWidget*> focusChain(QWidget& scope) {
    std::vector<QWidget*> chain;
    for (const Stop& stop : sortedStops(scope)) {
        if (isTabStop(stop))
            chain.push_back(stop.widget);
    }
    return chain;
}

void centreFocused() {
    QWidget* focused = QApplication::focusWidget();
    for (QWidget* each = focused ? focused->parentWidget() : nullptr; each; each = each->parentWidget()) {
        if (auto* panel = dynamic_cast<ScrollPanel*>(each))
            panel->reveal(*focused);
    }
}

bool moveFocus(QWidget& scope, bool forward) {
    std::vector<Stop> stops = sortedStops(scope);
    if (!forward)
        std::ranges::reverse(stops);
    const auto current = std::ranges::find(stops, scope.window()->focusWidget(), &Stop::widget);
    if (current != stops.end())
        std::ranges::rotate(stops, current + 1);
    const auto next = std::ranges::find_if(stops, isTabStop);
    if (next == stops.end())
        return false;
    next->widget->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
}

} // namespace zz::ui
