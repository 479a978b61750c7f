#pragma once
/// What all pressable widgets share: hover, Enter and Space, the focus, and a checked state that only a build
/// changes. Derive from it for a button that you paint yourself.

#include "core/theme/motion.h"
#include "core/widget/action.h"

#include <QAbstractButton>

namespace zz::ui {

class Control : public QAbstractButton {
public:
    explicit Control(QWidget* parent);

    /// `name` is what a screen reader says. Without an action the control is inert and the focus passes it by.
    void setAction(const QString& name, Action action);
    /// A busy control ignores presses but keeps the focus.
    void setBusy(bool busy);
    bool isBusy() const { return busy_; }
    bool isPressable() const { return isEnabled() && !busy_ && action_; }

    /// Whether its label has to be cut through a word at the present size.
    virtual bool splitsWord() const { return false; }

protected:
    /// For painting: how opaque the hover or press layer is now, and how far it has grown on focus (0 to 1).
    double stateLayer();
    double focusAmount();
    /// Smooths the painter, and dims it when the control is disabled.
    void prepare(QPainter& painter) const;

    void paintEvent(QPaintEvent*) override {}
    void keyPressEvent(QKeyEvent* event) override;
    void nextCheckState() override {}

private:
    Action action_;
    bool busy_ = false;
    Transition hover_;
    Transition focus_{normalMotion};
};

/// How much of its colour a disabled element keeps.
inline constexpr double disabledOpacity = 0.45;

} // namespace zz::ui
