#include "core/widget/control.h"

#include "core/widget/app_host.h"
#include "core/widget/focus.h"

#include <QKeyEvent>
#include <QPainter>

namespace zz::ui {

Control::Control(QWidget* parent) : QAbstractButton(parent) {
    setAttribute(Qt::WA_Hover);
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (isPressable())
            action_();
    });
}

void Control::setAction(const QString& name, Action action) {
    action_ = std::move(action);
    if (name != accessibleName())
        setAccessibleName(name);
    setFocusPolicy(action_ ? Qt::StrongFocus : Qt::NoFocus);
    setCursor(action_ ? Qt::PointingHandCursor : Qt::ArrowCursor);
    update();
}

void Control::setBusy(bool busy) {
    busy_ = busy;
    update();
}

double Control::stateLayer() {
    constexpr double hovered = 0.07;
    constexpr double pressed = 0.14;
    // Qt notices that a modal has come between the mouse and a control only when the mouse next moves.
    const AppHost* host = AppHost::of(*this);
    const bool hovering = underMouse() && !(host && host->isCovered(*this));
    return hover_.toward(!isPressable() ? 0 : isDown() ? pressed : hovering ? hovered : 0, *this);
}

double Control::focusAmount() {
    return focus_.toward(showsFocus(*this) ? 1 : 0, *this);
}

void Control::prepare(QPainter& painter) const {
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(isEnabled() ? 1 : disabledOpacity);
}

void Control::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Select:
        if (!event->isAutoRepeat())
            click();
        break;
    case Qt::Key_Space:
        QAbstractButton::keyPressEvent(event);
        break;
    default:
        event->ignore();
    }
}

} // namespace zz::ui
