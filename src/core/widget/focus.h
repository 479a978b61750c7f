#pragma once
/// Keyboard focus: it follows the reading order of the nodes, stays inside the top modal, and shows its ring only
/// while the user is on the keyboard.

#include <vector>

class QWidget;

namespace zz::ui {

/// Whether `widget` should paint its focus ring now.
bool showsFocus(const QWidget& widget);
void setKeyboardInUse(bool inUse);
bool keyboardInUse();

/// Focuses `widget`, unless a modal covers it.
void requestFocus(QWidget& widget);
/// When the focus is in `widget`, which is about to go, leaves it on the parent: Qt would hand it to some unrelated
/// control, which a second Enter would then press.
void parkFocus(QWidget& widget);
/// The controls that Tab visits within `scope`, in their order.
std::vector<QWidget*> focusChain(QWidget& scope);
/// Glides the control that has the focus to the middle of the columns that scroll it, as far as their content allows.
void centreFocused();
/// Moves the focus to the next or previous control within `scope`, wrapping around.
bool moveFocus(QWidget& scope, bool forward);

} // namespace zz::ui
