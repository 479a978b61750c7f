#include "core/theme/app_style.h"

#include "core/theme/theme.h"

#include <QApplication>
#include <QPainter>
#include <QPointer>
#include <QProxyStyle>
#include <QScrollBar>
#include <QStyleOption>

namespace zz::ui {
namespace {

constexpr int shortestHandle = 32;

/// Scroll bars are a thin handle without groove or arrows.
class AppStyle : public QProxyStyle {
public:
    AppStyle() : QProxyStyle("Fusion") {}

    using QProxyStyle::polish;
    void polish(QWidget* widget) override {
        QProxyStyle::polish(widget);
        if (qobject_cast<QScrollBar*>(widget)) {
            widget->setAttribute(Qt::WA_OpaquePaintEvent, false);
            widget->setContextMenuPolicy(Qt::NoContextMenu);
        }
    }

    int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override {
        switch (metric) {
        case PM_ScrollBarExtent:
            return scrollBarWidth;
        case PM_ToolTipLabelFrameWidth:
            return gap::xs;
        default:
            return QProxyStyle::pixelMetric(metric, option, widget);
        }
    }

    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* result) const override {
        switch (hint) {
        case SH_LineEdit_PasswordCharacter:
            return u'•';
        case SH_EtchDisabledText:
            return 0;
        default:
            return QProxyStyle::styleHint(hint, option, widget, result);
        }
    }

    QRect subControlRect(ComplexControl control, const QStyleOptionComplex* option, SubControl part,
                         const QWidget* widget) const override {
        const auto* bar = qstyleoption_cast<const QStyleOptionSlider*>(option);
        if (control != CC_ScrollBar || !bar || bar->orientation != Qt::Vertical)
            return QProxyStyle::subControlRect(control, option, part, widget);
        const int length = bar->rect.height();
        const qint64 total = std::max<qint64>(1, qint64{bar->maximum} - bar->minimum + bar->pageStep);
        const int handle = std::min(length, std::max(shortestHandle, int(qint64{length} * bar->pageStep / total)));
        const int top = sliderPositionFromValue(bar->minimum, bar->maximum, bar->sliderPosition, length - handle);
        switch (part) {
        case SC_ScrollBarGroove:
            return bar->rect;
        case SC_ScrollBarSlider:
            return {0, top, bar->rect.width(), handle};
        case SC_ScrollBarSubPage:
            return {0, 0, bar->rect.width(), top};
        case SC_ScrollBarAddPage:
            return {0, top + handle, bar->rect.width(), length - top - handle};
        default:
            return {};
        }
    }

    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                            const QWidget* widget) const override {
        if (control != CC_ScrollBar)
            return QProxyStyle::drawComplexControl(control, option, painter, widget);
        const auto* bar = qstyleoption_cast<const QStyleOptionSlider*>(option);
        if (!bar || bar->maximum == bar->minimum)
            return;
        const bool active = option->state & (State_MouseOver | State_Sunken);
        const int inset = active ? 2 : 3;
        const QRect handle = subControlRect(control, option, SC_ScrollBarSlider, widget);
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setPen(Qt::NoPen);
        painter->setBrush(withAlpha(color(Tone::muted), active ? 0.7 : 0.35));
        painter->drawRoundedRect(handle.adjusted(inset, 2, -inset, -2), 2, 2);
        painter->restore();
    }

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override {
        switch (element) {
        case PE_PanelLineEdit:
        case PE_PanelItemViewRow:
        case PE_FrameFocusRect:
            return;
        case PE_PanelTipLabel:
            painter->fillRect(option->rect, color(Role::outline));
            painter->fillRect(option->rect.adjusted(1, 1, -1, -1), color(Role::raised));
            return;
        default:
            QProxyStyle::drawPrimitive(element, option, painter, widget);
        }
    }
};

} // namespace

bool installAppStyle() {
    static QPointer<QStyle> installed;
    if (installed)
        return false;
    installed = new AppStyle; // the application owns its style
    QApplication::setStyle(installed);
    return true;
}

} // namespace zz::ui
