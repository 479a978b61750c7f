#include "features/support/view/support_welcome_dialog.h"

#include "core/widget/kit.h"

#include <QPainter>

namespace zz {
namespace {

using namespace ui;

/// The support button as it looks with one unread reply.
class UnreadBadgePreview : public QWidget {
public:
    using QWidget::QWidget;

    QSize sizeHint() const override { return {64, 56}; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        paintBox(painter, rect(), cornerRadius, color(Role::raised));
        paintIcon(painter, rect(), Icon::supportAgent, color(Tone::normal));
        paintBadge(painter, QRectF(rect()).center() + QPointF(isRightToLeft() ? -12 : 12, -11), "1", Tone::error);
    }
};

} // namespace

Node SupportWelcomeDialog::build() {
    const Translations& t = texts();
    return alertDialog(t.support.welcome.title())
        .body({label(t.support.welcome.message()), custom<UnreadBadgePreview>().align(Align::center),
               label(t.support.welcome.details())})
        .actions({filledButton(t.support.welcome.gotIt(), [this] { close(); }).autofocus()});
}

} // namespace zz
