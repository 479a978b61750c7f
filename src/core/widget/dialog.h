#pragma once
/// Modal dialogs: drawn inside the window over a scrim, stackable, and awaited.

#include "core/widget/app_host.h"
#include "core/widget/view.h"

#include <variant>

namespace zz::ui {

/// The usual picture of a dialog. The body scrolls when the window is low; the actions stack when it is narrow.
class AlertDialog : public Element<AlertDialog> {
public:
    explicit AlertDialog(QString title) : title_(std::move(title)) {}

    /// An emblem above the title, which is then centred.
    AlertDialog& icon(Icon icon, Tone tone = Tone::primary) { return set(icon_, icon).set(iconTone_, tone); }
    AlertDialog& centered() { return set(centered_, true); }
    /// At the end of the title's line.
    AlertDialog& trailing(Node node) { return set(trailing_, std::move(node)); }
    /// Between the title and the body; it does not scroll.
    AlertDialog& header(Node node) { return set(header_, std::move(node)); }
    /// Plain text at the top of the body.
    AlertDialog& message(QString text) { return set(message_, std::move(text)); }
    AlertDialog& body(Nodes nodes) { return set(body_, std::move(nodes)); }
    /// Below the body, without gaps and nearer to the edges.
    AlertDialog& tiles(Nodes nodes) { return set(tiles_, std::move(nodes)); }
    AlertDialog& actions(Nodes nodes) { return set(actions_, std::move(nodes)); }

    Node toNode() const;

private:
    QString title_;
    QString message_;
    Icon icon_ = Icon::none;
    Tone iconTone_ = Tone::primary;
    bool centered_ = false;
    Node trailing_;
    Node header_;
    Nodes body_;
    Nodes tiles_;
    Nodes actions_;
};

inline AlertDialog alertDialog(QString title) {
    return AlertDialog(std::move(title));
}

/// What, beside its own buttons, closes a dialog.
enum class Dismissal { escapeOrOutsideClick, escapeOnly, never };

class DialogBase : public View {
public:
    /// Asked at each attempt, so it may depend on the dialog's state.
    virtual Dismissal dismissal() const { return Dismissal::escapeOrOutsideClick; }

    /// Closes without a result. The dialog lives on until the running code returns or awaits.
    void dismiss();

    /// For `showDialog`. `onClosed` runs once, when the dialog closes.
    static void open(AppHost& host, std::unique_ptr<DialogBase> dialog, Action onClosed);

private:
    int modalId_ = 0;
    Action onClosed_;
};

/// A view that is shown by `showDialog` and ends with a `T` or with nothing.
template <class T = std::monostate> class Dialog : public DialogBase {
public:
    using Result = T;

    void close(T result = {}) {
        if (!*result_)
            *result_ = std::move(result);
        dismiss();
    }

    std::shared_ptr<const std::optional<T>> result() const { return result_; }

private:
    std::shared_ptr<std::optional<T>> result_ = std::make_shared<std::optional<T>>();
};

/// Where to show something: `this` in a view, or the host.
class Context {
public:
    Context(const View* view) : host_(view->host()) {}
    Context(AppHost& host) : host_(host) {}
    AppHost& host() const { return host_; }

private:
    AppHost& host_;
};

/// Shows `D(args...)`. The task ends when the dialog is gone: with its result, or with none when it was dismissed.
template <class D, class... Args> Task<std::optional<typename D::Result>> showDialog(Context context, Args&&... args) {
    auto dialog = std::make_unique<D>(std::forward<Args>(args)...);
    const Completer<std::optional<typename D::Result>> closed;
    Action onClosed = [closed, result = dialog->result()] { closed.complete(*result); };
    DialogBase::open(context.host(), std::move(dialog), std::move(onClosed));
    return closed.task();
}

/// A title, a message and an OK button.
struct CustomAlertDialog {
    QString title;
    QString message;
    Icon icon = Icon::none;
    Tone tone = Tone::error;

    Task<> show(Context context) const;
};

struct Confirmation {
    QString title;
    QString message;
    /// The toolkit's OK and Cancel when empty.
    QString confirm;
    QString cancel;
    Icon icon = Icon::none;
    /// `Tone::error` for what cannot be undone.
    Tone tone = Tone::primary;
    bool focusConfirm = false;
};

/// True only for the confirming button.
Task<bool> showConfirmationDialog(Context context, Confirmation confirmation);

/// One radio row per option. Gives the index of a newly chosen one; the selected row (-1 for none) does nothing.
Task<std::optional<int>> showChoiceDialog(Context context, QString title, QStringList options, int selected);

} // namespace zz::ui
