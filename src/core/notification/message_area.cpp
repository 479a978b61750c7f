#include "core/notification/message_area.h"

#include "core/notification/in_app_notification_controller.h"
#include "core/widget/button.h"
#include "core/widget/label.h"
#include "core/widget/layout.h"

#include <QAccessible>
#include <QPainter>

namespace zz::ui {
namespace {

using Message = InAppNotificationController::Message;

constexpr int mostLines = 6;

class Bubble : public Panel<> {
public:
    using Panel::Panel;

    Tone tone = Tone::normal;
    Action onClick;

protected:
    void showEvent(QShowEvent*) override {
        QAccessibleEvent alert(this, QAccessible::Alert);
        QAccessible::updateAccessibility(&alert);
    }

    void mousePressEvent(QMouseEvent*) override { onClick(); }

    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        const QColor base = color(isDarkTheme() ? Role::raised : Role::card);
        const QColor accent = color(tone == Tone::normal ? Tone::muted : tone);
        paintBox(painter, rect(), cornerRadius, mix(base, accent, 0.08), mix(base, accent, 0.55));
    }
};

Icon iconFor(Tone tone) {
    switch (tone) {
    case Tone::success:
        return Icon::checkCircle;
    case Tone::warning:
        return Icon::warning;
    case Tone::error:
        return Icon::error;
    case Tone::primary:
        return Icon::info;
    default:
        return Icon::none;
    }
}

class MessageArea : public View {
public:
    void init() override { toasts().showIn(*this); }

    Node build() override {
        return column({each(toasts().messages(), [this](const Message& message) { return bubble(message); })});
    }

private:
    Node bubble(const Message& message) {
        const Action dismiss = [this, handle = message.handle] { toasts().dismissToast(handle); };
        const Node action = when(bool(message.action), textButton(message.actionText, [dismiss, run = message.action] {
                                     dismiss();
                                     run();
                                 }));
        const Node content = row({glyph(iconFor(message.tone), message.tone, 20),
                                  label(message.text).maxLines(mostLines).expanded(), action})
                                 .gap(12)
                                 .padding(gap::m, message.action ? gap::xs : 12);
        return custom<Bubble>([=](Bubble& widget) {
                   widget.tone = message.tone;
                   widget.onClick = dismiss;
                   widget.setAccessibleName(message.text);
                   widget.setChildren({content});
               })
            .key("message-" + QString::number(message.handle));
    }
};

} // namespace

Node messageAreaNode() {
    return view<MessageArea>();
}

} // namespace zz::ui
