#pragma once
/// The widget that covers the window for one dialog, drawer or menu, and places it on a surface.

#include "core/theme/motion.h"
#include "core/widget/action.h"
#include "core/widget/composite.h"

namespace zz::ui {

struct Modal {
    enum class Placement { center, drawer, belowAnchor };

    Node content;
    Placement placement = Placement::center;
    QPointer<QWidget> anchor;
    Action onEscape;
    Action onOutsideClick;
};

class ModalLayer : public Panel<> {
public:
    explicit ModalLayer(QWidget* parent);

    void setModal(const Modal& modal);

protected:
    void arrange() override;
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent*) override {}
    void wheelEvent(QWheelEvent*) override {}

private:
    QRect areaFor(const Item& item) const;

    Modal modal_;
    Transition scrim_{normalMotion};
};

} // namespace zz::ui
