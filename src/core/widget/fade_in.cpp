#include "core/widget/fade_in.h"

#include "core/theme/motion.h"
#include "core/widget/composite.h"

#include <QGraphicsOpacityEffect>
#include <QPropertyAnimation>

namespace zz::ui {
namespace {

class FadePanel : public Panel<> {
public:
    explicit FadePanel(QWidget* parent) : Panel(parent) {
        if (!motionEnabled())
            return;
        auto* const effect = new QGraphicsOpacityEffect(this);
        setGraphicsEffect(effect);
        auto* const fade = new QPropertyAnimation(effect, "opacity", this);
        fade->setStartValue(0.0);
        fade->setEndValue(1.0);
        fade->setDuration(int(slowMotion.count()));
        connect(fade, &QAbstractAnimation::finished, effect, [effect] { effect->setEnabled(false); });
        fade->start(QAbstractAnimation::DeleteWhenStopped);
    }
};

} // namespace

Node fadeIn(Node content) {
    return custom<FadePanel>([content = std::move(content)](FadePanel& panel) { panel.setChildren({content}); });
}

} // namespace zz::ui
