#include "core/widget/modal_layer.h"

#include "core/theme/painting.h"

#include <QMouseEvent>
#include <QPainter>

namespace zz::ui {
namespace {

constexpr int dialogWidth = 440;
constexpr int drawerWidth = 280;
constexpr int narrowestMenu = 160;

void paintShadow(QPainter& painter, const QRectF& area, int radius) {
    constexpr int reach = 16;
    for (int step = 2; step <= reach; step += 2) {
        const QRectF spread = area.adjusted(-step, -step, step, step).translated(0, gap::xs);
        paintBox(painter, spread, radius + step,
                 QColor(0, 0, 0, (isDarkTheme() ? 14 : 5) * (reach + 2 - step) / reach));
    }
}

} // namespace

ModalLayer::ModalLayer(QWidget* parent) : Panel(parent) {
    scrim_.jumpTo(0);
}

void ModalLayer::setModal(const Modal& modal) {
    modal_ = modal;
    setChildren({modal.content});
}

QRect ModalLayer::areaFor(const Item& item) const {
    if (modal_.placement == Modal::Placement::drawer)
        return {0, 0, drawerWidth, height()};
    const bool centred = modal_.placement == Modal::Placement::center || !modal_.anchor;
    const QRect room = rect().marginsRemoved(QMargins() + (centred ? gap::m : gap::s));
    const int own = std::min(room.width(), centred ? dialogWidth : std::max(narrowestMenu, item.naturalWidth()));
    QRect area(0, 0, own, std::min(room.height(), item.heightFor(own)));
    if (centred)
        return area.translated((width() - area.width()) / 2, (height() - area.height()) / 2);

    const QRect anchor = mirrored({mapFromGlobal(modal_.anchor->mapToGlobal(QPoint())), modal_.anchor->size()}, rect(),
                                  layoutDirection());
    area.moveTo(std::clamp(anchor.right() + 1 - own, room.left(), room.left() + room.width() - own),
                std::clamp(anchor.bottom() + gap::xs, room.top(), room.top() + room.height() - area.height()));
    return area;
}

void ModalLayer::arrange() {
    if (width() <= 2 * gap::m || height() <= 2 * gap::m)
        return;
    for (const Item& item : items()) {
        const QRect before = item.widget->geometry();
        place(item, areaFor(item));
        if (item.widget->geometry() != before)
            update();
    }
}

void ModalLayer::paintEvent(QPaintEvent*) {
    if (items().empty())
        return;
    QPainter painter(this);
    QRect surface = items().front().widget->geometry();
    const bool isMenu = modal_.placement == Modal::Placement::belowAnchor;
    const int radius = isMenu ? cornerRadius + gap::xs : dialogRadius;
    if (!isMenu)
        painter.fillRect(rect(), withAlpha(Qt::black, (isDarkTheme() ? 0.6 : 0.35) * scrim_.toward(1, *this)));
    if (modal_.placement == Modal::Placement::drawer)
        surface.adjust(isRightToLeft() ? 0 : -radius, 0, isRightToLeft() ? radius : 0, 0);
    paintShadow(painter, surface, radius);
    paintBox(painter, surface, radius, color(Role::card), withAlpha(color(Role::outline), 0.6));
}

void ModalLayer::mousePressEvent(QMouseEvent* event) {
    if (!items().empty() && !items().front().widget->geometry().contains(event->position().toPoint()))
        modal_.onOutsideClick();
}

} // namespace zz::ui
