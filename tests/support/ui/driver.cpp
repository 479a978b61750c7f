#include "support/ui/driver.h"

#include "core/notification/in_app_notification_controller.h"
#include "core/widget/control.h"
#include "core/widget/focus.h"
#include "core/widget/scroll_panel.h"
#include "support/ui/scene.h"
#include "support/ui/widget_tree.h"
#include "support/waiting.h"

#include <QAbstractItemView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QtTest/qtestkeyboard.h>
#include <QtTest/qtestmouse.h>

#include <gtest/gtest.h>

#include <cmath>

namespace zz::test {
namespace {

/// Content that reaches no further than this below the view would fit with a little less room around it, so its
/// scrollbar is a fault of the layout.
constexpr int nearFit = 2 * ui::gap::l;

QStringList linesOfRow(const QAbstractItemView& list, int row) {
    return list.model()->index(row, 0).data().toString().split(u'\n');
}

/// As the guidelines for accessible web content define them: from 1 for the same colour to 21 for black on white.
double contrast(const QColor& one, const QColor& other) {
    const auto luminance = [](const QColor& color) {
        const auto linear = [](double channel) {
            return channel <= 0.03928 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * linear(color.redF()) + 0.7152 * linear(color.greenF()) + 0.0722 * linear(color.blueF());
    };
    const double first = luminance(one);
    const double second = luminance(other);
    return (std::max(first, second) + 0.05) / (std::min(first, second) + 0.05);
}

/// Whether `next` comes after `previous` when reading: below it, or beside it on the side that the text runs to.
bool readsAfter(const QRect& previous, const QRect& next, bool rightToLeft) {
    const bool sameLine = next.top() < previous.bottom() && previous.top() < next.bottom();
    if (!sameLine)
        return next.top() >= previous.top();
    return rightToLeft ? next.center().x() < previous.center().x() : next.center().x() > previous.center().x();
}

} // namespace

QList<QWidget*> Driver::reachable() const {
    settle();
    if (QWidget* modal = host_.topModal())
        return visibleTree(*modal);
    return host_.items().size() < 2 ? QList<QWidget*>() : visibleTree(*host_.items().front().widget);
}

QStringList Driver::texts() const {
    QStringList result;
    const QWidget* lastNamed = nullptr;
    for (const QWidget* widget : reachable()) {
        const QString name = nameOf(*widget);
        // A tile and its title, or a field and its label, are one text to the eye.
        const bool repeated = lastNamed && nameOf(*lastNamed) == name &&
                              (lastNamed->isAncestorOf(widget) || widget->testAttribute(Qt::WA_InputMethodEnabled));
        if (const auto* list = qobject_cast<const QAbstractItemView*>(widget)) {
            for (int row = 0; row < list->model()->rowCount(); ++row)
                result += linesOfRow(*list, row);
        } else if (!name.isEmpty() && !repeated) {
            result.append(name);
            lastNamed = widget;
        }
    }
    return result;
}

void Driver::waitFor(const QString& text) const {
    try {
        waitUntil([&] { return shows(text) || messages().contains(text); });
    } catch (const Error&) {
        failToFind(text);
    }
}

QStringList Driver::messages() const {
    settle();
    QStringList result;
    for (const QWidget* widget : host_.messageArea() ? visibleTree(*host_.messageArea()) : QList<QWidget*>()) {
        if (widget->objectName().startsWith(u"message-"))
            result.append(widget->accessibleName());
    }
    return result;
}

QString Driver::takeMessage() const {
    waitUntil([&] { return !messages().isEmpty(); });
    const QString text = messages().join('|');
    const auto area = host_.scope().read(inAppNotificationControllerProvider);
    while (!area->messages().empty())
        area->dismissToast(area->messages().front().handle);
    return text;
}

bool Driver::hasModal() const {
    settle();
    return host_.topModal() != nullptr;
}

bool Driver::showsProgress() const {
    return std::ranges::any_of(reachable(), [](const QWidget* widget) {
        const auto* control = dynamic_cast<const ui::Control*>(widget);
        return qobject_cast<const QProgressBar*>(widget) || (control && control->isBusy());
    });
}

QWidget* Driver::findOrNull(const QString& name, int nth) const {
    QList<QWidget*> controls;
    QList<QWidget*> labels;
    const QList<QWidget*> page = reachable();
    for (QWidget* widget : host_.messageArea() ? page + visibleTree(*host_.messageArea()) : page) {
        if (nameOf(*widget) == name || (!widget->objectName().isEmpty() && '#' + widget->objectName() == name))
            (qobject_cast<QLabel*>(widget) ? labels : controls).append(widget);
    }
    return (controls.isEmpty() ? labels : controls).value(nth);
}

QWidget& Driver::find(const QString& name, int nth) const {
    QWidget* found = findOrNull(name, nth);
    if (!found)
        failToFind(name);
    return found->focusProxy() ? *found->focusProxy() : *found;
}

void Driver::failToFind(const QString& name) const {
    throw Error("\"" + name + "\" is not among: " + (texts() + messages()).join(" | "));
}

bool Driver::isEnabled(const QString& name) const {
    const QWidget& widget = find(name);
    const auto* control = dynamic_cast<const ui::Control*>(&widget);
    return control ? control->isPressable() : widget.isEnabled();
}

bool Driver::isChecked(const QString& name) const {
    return dynamic_cast<const QAbstractButton&>(find(name)).isChecked();
}

QString Driver::valueOf(const QString& name) const {
    const QWidget& field = find(name);
    if (const auto* area = qobject_cast<const QPlainTextEdit*>(&field))
        return area->toPlainText();
    return dynamic_cast<const QLineEdit&>(field).text();
}

QString Driver::focused() const {
    settle();
    const QWidget* widget = host_.window()->focusWidget();
    return widget ? widget->accessibleName() : QString();
}

QString Driver::selection() const {
    settle();
    const auto* line = qobject_cast<const QLineEdit*>(host_.window()->focusWidget());
    return line ? line->selectedText() : QString();
}

QStringList Driver::tabAround(TabOrder order, bool backward) const {
    settle();
    QWidget* const start = host_.window()->focusWidget();
    const auto placeOf = [this](const QWidget* widget) {
        return QRect(widget->mapTo(&host_, QPoint()), widget->size());
    };
    QStringList names;
    for (QWidget* previous = start;;) {
        press(Qt::Key_Tab, backward ? Qt::ShiftModifier : Qt::NoModifier);
        QWidget* next = host_.window()->focusWidget();
        if (!next || next == start || names.size() > 100)
            break;
        names.append(next->accessibleName());
        if (order == TabOrder::reading && !backward && previous != start &&
            !readsAfter(placeOf(previous), placeOf(next), host_.isRightToLeft()))
            ADD_FAILURE() << "Tab goes back from \"" << previous->accessibleName().toStdString() << "\" to \""
                          << next->accessibleName().toStdString() << "\"";
        previous = next;
    }
    return names;
}

void Driver::expectFocusRing() const {
    settle();
    const QWidget* button = host_.window()->focusWidget();
    ASSERT_TRUE(button && ui::showsFocus(*button)) << "no ring is due";
    const QImage shot = host_.grab().toImage();
    // Along the middle of the button, from the side that it reads from: its edge holds the ring, and a little further
    // in lies its fill, or the surface under it.
    const bool rightToLeft = host_.isRightToLeft();
    const QPoint start = button->mapTo(&host_, QPoint(rightToLeft ? button->width() - 1 : 0, button->height() / 2));
    const auto at = [&](int inward) { return shot.pixelColor(start + QPoint(rightToLeft ? -inward : inward, 0)); };
    const QColor around = at(-1);
    const QColor inside = at(3 * ui::focusMargin);
    double fromAround = 1;
    double fromInside = 1;
    for (int inward = 0; inward < 2 * ui::focusMargin; ++inward) {
        fromAround = std::max(fromAround, contrast(at(inward), around));
        fromInside = std::max(fromInside, contrast(at(inward), inside));
    }
    const std::string name = button->accessibleName().toStdString();
    EXPECT_GE(fromAround, 3) << name << ": the ring is lost against " << around.name().toStdString();
    EXPECT_GE(fromInside, 3) << name << ": the ring is lost against " << inside.name().toStdString();
}

void Driver::click(const QString& name, int nth) const {
    int skipped = nth;
    for (QWidget* widget : reachable()) {
        auto* list = qobject_cast<QAbstractItemView*>(widget);
        for (int row = 0; list && row < list->model()->rowCount(); ++row) {
            if (!linesOfRow(*list, row).contains(name) || skipped-- > 0)
                continue;
            const QModelIndex index = list->model()->index(row, 0);
            list->scrollTo(index);
            return clickIn(*list->viewport(), {list->viewport()->width() / 2, list->visualRect(index).center().y()});
        }
    }
    QWidget& widget = find(name, nth);
    clickIn(widget, widget.rect().center());
}

void Driver::clickIn(QWidget& widget, QPoint position) const {
    for (QWidget* each = widget.parentWidget(); each; each = each->parentWidget()) {
        auto* panel = dynamic_cast<ui::ScrollPanel*>(each);
        if (panel && !panel->rect().contains(widget.mapTo(panel, position)))
            panel->reveal(widget);
    }
    const QPoint target = widget.mapTo(&host_, position);
    const QWidget* area = host_.messageArea();
    for (int tries = int(messages().size()); tries > 0; --tries) {
        if (!area->isAncestorOf(&widget) && area->geometry().contains(target))
            clickAt(area->geometry().topLeft() + QPoint(ui::gap::m, ui::gap::m));
    }
    clickAt(target);
}

void Driver::clickAt(QPoint position) const {
    settle();
    QTest::mouseClick(host_.window()->windowHandle(), Qt::LeftButton, {}, host_.mapTo(host_.window(), position));
    settle();
}

void Driver::clickOutsideModal() const {
    clickAt({host_.isRightToLeft() ? 2 : host_.width() - 2, 2});
}

void Driver::fill(const QString& name, const QString& text) const {
    click(name);
    press(Qt::Key_A, Qt::ControlModifier);
    press(Qt::Key_Backspace);
    type(text);
}

void Driver::type(const QString& text) const {
    settle();
    for (const char32_t code : text.toUcs4()) {
        const auto key = code < 0x80 ? Qt::Key(QChar::toUpper(code)) : Qt::Key_unknown;
        QTest::sendKeyEvent(QTest::Click, host_.window()->windowHandle(), key, QString::fromUcs4(&code, 1), {});
    }
    settle();
}

void Driver::press(Qt::Key key, Qt::KeyboardModifiers modifiers) const {
    settle();
    QTest::keyClick(host_.window()->windowHandle(), key, modifiers);
    settle();
}

void Driver::resize(QSize size) const {
    host_.window()->resize(size);
    waitUntil([&] { return host_.size() == size; });
}

QStringList Driver::audit() const {
    settle();
    QStringList faults;
    for (const ui::Composite::Item& layer : host_.items())
        faults += auditTree(*layer.widget);
    // The window that the app opens with has room for every page that is not a long list.
    if (host_.size() == ui::defaultWindowSize) {
        for (const QWidget* widget : host_.findChildren<QWidget*>()) {
            const auto* panel = dynamic_cast<const ui::ScrollPanel*>(widget);
            if (panel && panel->isVisible() && panel->canScroll() && panel->overflow() <= nearFit)
                faults.append("a scrollbar for " + QString::number(panel->overflow()) + " px");
        }
    }
    return faults;
}

int Driver::overflow() const {
    int most = 0;
    for (const QWidget* widget : reachable()) {
        if (const auto* panel = dynamic_cast<const ui::ScrollPanel*>(widget))
            most = std::max(most, panel->overflow());
    }
    return most;
}

QStringList Driver::outOfReach(std::optional<QRect> screen) const {
    QStringList faults;
    const QWidget& window = *host_.window();
    const QRect seen = screen ? window.rect() & screen->translated(-window.mapToGlobal(QPoint())) : window.rect();
    for (const QWidget* widget : reachable()) {
        if (!isLeaf(*widget))
            continue;
        for (QWidget* each = widget->parentWidget(); each; each = each->parentWidget()) {
            if (auto* panel = dynamic_cast<ui::ScrollPanel*>(each))
                panel->reveal(*widget);
        }
        const QRect whole(widget->mapTo(&window, QPoint()), widget->size());
        const QRect shown = shownPart(*widget, window) & seen;
        if (shown != whole) {
            const QString name = nameOf(*widget).isEmpty() ? QString(typeid(*widget).name()) : nameOf(*widget);
            const auto size = [](QRect area) { return QString("%1x%2").arg(area.width()).arg(area.height()); };
            faults.append("out of reach: \"" + name + "\", " + size(shown) + " of " + size(whole) + " shown");
        }
    }
    return faults;
}

void Driver::snapshot(const QString& name) const {
    for (const QString& fault : audit())
        ADD_FAILURE() << name.toStdString() << ": " << fault.toStdString();
    saveScreenshots(name, host_);
}

} // namespace zz::test
