#pragma once
/// Text inputs. What is typed lives in a `TextInput`, a member of the view, so no rebuild can lose it.

#include "core/widget/action.h"
#include "core/widget/node.h"

namespace zz::ui {

class TextInput {
public:
    explicit TextInput(QString initial = {});

    QString text() const { return shared_->text; }
    /// Does not call the field's `onChanged`.
    void setText(const QString& text) const;
    void clear() const { setText({}); }
    void focus() const;
    /// Focuses the field with all its text selected, so that what is typed next replaces it.
    void focusAndSelect() const;

private:
    friend class FieldWidget;
    friend class TextField;
    struct Shared {
        QString text;
        QPointer<QWidget> field;
        QPointer<QObject> view;
    };

    void rebuildView() const;

    std::shared_ptr<Shared> shared_;
};

class TextField : public Element<TextField> {
public:
    struct Props {
        TextInput input;
        QString label;
        QString hint;
        QString error;
        Icon icon = Icon::none;
        int maxLength = 0;
        int maxLines = 1;
        bool obscured = false;
        bool eye = false;
        bool digitsOnly = false;
        bool leftToRight = false;
        Handler<QString> onChanged;
        Action onSubmitted;
    };

    explicit TextField(Props props) : props_(std::move(props)) {}

    /// Shown in the empty field; it names a field that has no label.
    TextField& hint(QString text) { return set(props_.hint, std::move(text)); }
    /// Shown below the field, unless empty.
    TextField& error(QString text) { return set(props_.error, std::move(text)); }
    TextField& icon(Icon icon) { return set(props_.icon, icon); }
    /// Obscures the text. The eye button reveals it, and the Tab key passes it by.
    TextField& password(bool withEye = true) { return set(props_.obscured, true).set(props_.eye, withEye); }
    /// Drops everything but 0 to 9, typed or pasted.
    TextField& digitsOnly(bool only = true) { return set(props_.digitsOnly, only); }
    TextField& maxLength(int length) { return set(props_.maxLength, length); }
    /// Grows with its text up to `maxLines`; Shift+Enter starts a line. Otherwise line breaks are dropped.
    TextField& multiline(int maxLines = 5) { return set(props_.maxLines, maxLines); }
    /// For addresses, which read left to right in every locale.
    TextField& ltr() { return set(props_.leftToRight, true); }
    /// The view is rebuilt after every edit, with or without this.
    TextField& onChanged(Handler<QString> handler) { return set(props_.onChanged, std::move(handler)); }
    /// Runs on Enter. Without it, Enter moves the focus on; in the last field of a dialog it moves it to the dialog's
    /// filled button, which it never presses.
    TextField& onSubmitted(Action action) { return set(props_.onSubmitted, std::move(action)); }

    Node toNode() const;

private:
    Props props_;
};

/// A field with `label` above it.
TextField textField(const TextInput& input, QString label);
/// A dense field that has only a hint.
TextField CustomTextFormField(const TextInput& input, QString hint);

} // namespace zz::ui
