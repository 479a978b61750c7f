#pragma once
/// Small parts that the account pages and dialogs share.

#include "core/widget/view.h"

namespace zz::ui {

/// Such as "3/5"; a warning from the limit on.
Node deviceCountBadge(qsizetype count);

/// A ring above a muted text, with room around it.
Node waitingBody(const QString& text = {});

/// A failure's text above a button that tries again.
Node failureBody(const QString& text, const QString& retryText, Action retry);

/// Shows the user text of `error` in a snack bar. It needs no view, so it serves work that outlives a dialog.
void showFailure(const Scope& scope, const ErrorPtr& error, Tone tone = Tone::normal);

/// Keeps a dialog on its waiting picture for a moment, so that a fast answer does not make it flicker.
class MinimumWait {
public:
    explicit MinimumWait(View* view) : view_(view), isOver_(view) {}

    /// For `init`.
    void start(Duration duration);
    bool isOver() const { return isOver_; }

private:
    View* view_;
    State<bool> isOver_;
    Timer timer_;
};

/// For a message that tells the user to do something elsewhere.
inline constexpr Duration longSnackBarDuration = 8s;

} // namespace zz::ui
