#include "core/widget/text_field.h"

#include "core/widget/app_host.h"
#include "core/widget/button.h"
#include "core/widget/composite.h"
#include "core/widget/control.h"
#include "core/widget/focus.h"
#include "core/widget/label.h"
#include "core/widget/layout.h"
#include "core/widget/view.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScopedValueRollback>
#include <QTextBlock>
#include <QTextLayout>
#include <QValidator>

namespace zz::ui {
namespace {

constexpr int naturalFieldWidth = 120;
constexpr int longestText = 32'767;
constexpr int innerHeight = 42;

class Filter : public QValidator {
public:
    using QValidator::QValidator;

    State validate(QString& text, int& cursor) const override {
        const auto dropped = [this](QChar c) { return digitsOnly ? c < u'0' || c > u'9' : c == u'\n' || c == u'\r'; };
        cursor = int(text.left(cursor).removeIf(dropped).size());
        text.removeIf(dropped);
        return Acceptable;
    }

    bool digitsOnly = false;
};

class LineEditor : public QLineEdit {
public:
    explicit LineEditor(QWidget* parent) : QLineEdit(parent), filter(new Filter(this)) {
        setFrame(false);
        setValidator(filter);
    }

    QSize sizeHint() const override { return {naturalFieldWidth, innerHeight}; }

    Filter* filter;
};

class AreaEditor : public QPlainTextEdit {
public:
    explicit AreaEditor(QWidget* parent) : QPlainTextEdit(parent) {
        setFrameShape(NoFrame);
        setTabChangesFocus(true);
        viewport()->setAutoFillBackground(false);
        setStart(Qt::AlignLeft | Qt::AlignAbsolute);
        // Wrapping changes the number of lines, and so the height that it asks for.
        connect(document()->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged, this,
                [this] { updateGeometry(); });
    }

    QSize sizeHint() const override {
        const int lines = std::clamp(int(document()->size().height()), 1, maxLines);
        return {naturalFieldWidth, lines * (fontMetrics().lineSpacing() + 1) + 2 * padding()};
    }

    /// The side that every paragraph starts at. Each still takes its direction from its own text, so that Latin keeps
    /// its order.
    void setStart(Qt::Alignment side) {
        QTextOption option = document()->defaultTextOption();
        if (option.alignment() == side)
            return;
        option.setAlignment(side);
        document()->setDefaultTextOption(option);
        // A cursor at the right end of a line lies just outside it: a margin of one keeps it in view.
        const int margin = side & Qt::AlignRight ? 1 : 0;
        document()->setDocumentMargin(margin);
        setViewportMargins(2 - 2 * margin, padding() - margin, margin, padding() - 2 - margin);
    }

    int maxLines = 1;
    /// Shown while the field is empty, on the side its text starts at: the toolkit's own placeholder keeps to the
    /// left in every locale.
    QString hint;

protected:
    void paintEvent(QPaintEvent* event) override {
        // Under the cursor.
        if (const QTextLayout* layout = document()->firstBlock().layout();
            !hint.isEmpty() && document()->isEmpty() && (!layout || layout->preeditAreaText().isEmpty())) {
            QPainter painter(viewport());
            painter.setPen(palette().placeholderText().color());
            const int margin = int(document()->documentMargin());
            painter.drawText(viewport()->rect().adjusted(margin, margin, -margin, 0),
                             int(document()->defaultTextOption().alignment() | Qt::AlignTop | Qt::TextWordWrap), hint);
        }
        QPlainTextEdit::paintEvent(event);
    }

private:
    int padding() const { return (innerHeight - fontMetrics().lineSpacing()) / 2; }
};

/// The box around an editor, its icon and its eye.
class Frame : public Panel<> {
public:
    using Panel::Panel;

    QPointer<QWidget> editor;
    bool invalid = false;

protected:
    void mousePressEvent(QMouseEvent*) override { editor->setFocus(Qt::MouseFocusReason); }

    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setOpacity(isEnabled() ? 1 : disabledOpacity);
        const bool focused = editor && editor->hasFocus();
        const QColor border = invalid ? color(Tone::error) : focused ? color(Tone::primary) : color(Role::outline);
        const QColor fill = isDarkTheme() ? withAlpha(color(Tone::normal), 0.04) : color(Role::card);
        paintBox(painter, rect().marginsRemoved(QMargins() + focusMargin), cornerRadius, fill, border, focused ? 2 : 1);
    }
};

} // namespace

class FieldWidget : public Panel<> {
public:
    using Panel::Panel;

    void setProps(const TextField::Props& props) {
        props_ = props;
        props_.input.shared_->field = this;
        build();
    }

    void showText() {
        const QScopedValueRollback quiet(settingText_, true);
        const QString text = props_.input.text();
        if (auto* line = qobject_cast<QLineEdit*>(editor_); line && line->text() != text)
            line->setText(text);
        if (auto* area = qobject_cast<QPlainTextEdit*>(editor_); area && area->toPlainText() != text)
            area->setPlainText(text);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)
            update();
        if (event->type() != QEvent::KeyPress)
            return false;
        const auto& key = static_cast<QKeyEvent&>(*event);
        if ((key.key() != Qt::Key_Return && key.key() != Qt::Key_Enter) || (key.modifiers() & Qt::ShiftModifier))
            return false;
        if (key.isAutoRepeat())
            return true;
        if (props_.onSubmitted) {
            props_.onSubmitted();
            return true;
        }
        // The focus moves by a key, so its ring shows where it went.
        setKeyboardInUse(true);
        if (!focusDialogButton())
            focusNextChild();
        return true;
    }

private:
    void build() {
        const KitWords& words = AppHost::of(*this)->words();
        const Node eye = iconButton(revealed_ ? Icon::visibilityOff : Icon::visibility,
                                    revealed_ ? words.hidePassword : words.showPassword,
                                    [this] {
                                        revealed_ = !revealed_;
                                        build();
                                    })
                             .tone(Tone::muted)
                             .tabStop(false);
        const Node inside = row({glyph(props_.icon, Tone::muted, 20), editorNode().expanded(), when(props_.eye, eye)})
                                .padding(14, focusMargin, props_.eye ? gap::xs : 12, focusMargin);
        const Node frame = custom<Frame>([this, inside](Frame& widget) {
            widget.setChildren({inside});
            widget.editor = editor_;
            widget.invalid = !props_.error.isEmpty();
            widget.update();
        });
        const auto line = [](const QString& text, Tone tone) {
            return when(!text.isEmpty(), column({caption(text).tone(tone)}).padding(gap::xs, 0));
        };
        setChildren({column({line(props_.label, Tone::muted), frame, line(props_.error, Tone::error)}).gap(2)});
        showText();
    }

    Node editorNode() {
        if (props_.maxLines > 1)
            return custom<AreaEditor>([this](AreaEditor& editor) { configure(editor); });
        return custom<LineEditor>([this](LineEditor& editor) { configure(editor); });
    }

    void configure(LineEditor& editor) {
        if (attach(editor))
            connect(&editor, &QLineEdit::textChanged, this, &FieldWidget::edited);
        editor.filter->digitsOnly = props_.digitsOnly;
        editor.setPlaceholderText(props_.hint);
        editor.setEchoMode(props_.obscured && !revealed_ ? QLineEdit::Password : QLineEdit::Normal);
        if (const int length = props_.maxLength > 0 ? props_.maxLength : longestText; length != editor.maxLength())
            editor.setMaxLength(length);
        editor.setAlignment(startSide() | Qt::AlignVCenter);
    }

    void configure(AreaEditor& editor) {
        if (attach(editor))
            connect(&editor, &QPlainTextEdit::textChanged, this, [this, &editor] { edited(editor.toPlainText()); });
        editor.maxLines = props_.maxLines;
        if (editor.hint != props_.hint) {
            editor.hint = props_.hint;
            editor.viewport()->update();
        }
        editor.setStart(startSide());
    }

    /// The text starts beside the icon whichever way it reads.
    Qt::Alignment startSide() const {
        const bool atRight = isRightToLeft() && !(props_.leftToRight && props_.icon == Icon::none);
        return (atRight ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignAbsolute;
    }

    /// True the first time.
    bool attach(QWidget& editor) {
        editor.setAccessibleName(props_.label.isEmpty() ? props_.hint : props_.label);
        editor.setAccessibleDescription(props_.error);
        if (editor_ == &editor)
            return false;
        editor_ = &editor;
        editor.installEventFilter(this);
        setFocusProxy(&editor);
        return true;
    }

    /// Enter in a dialog's last field moves on to its filled button, never past it to the next field nor through it:
    /// a second Enter presses it. In an earlier field, Enter moves on to the next.
    bool focusDialogButton() {
        QWidget* dialog = AppHost::of(*this)->topModal();
        if (!dialog || !dialog->isAncestorOf(this))
            return false;
        const std::vector<QWidget*> chain = focusChain(*dialog);
        const auto self = std::ranges::find(chain, editor_.data());
        const auto isEditor = [](QWidget* widget) {
            return qobject_cast<QLineEdit*>(widget) || qobject_cast<QPlainTextEdit*>(widget);
        };
        if (self != chain.end() && std::any_of(self + 1, chain.end(), isEditor))
            return false;
        return focusDefaultButton(*dialog);
    }

    void edited(const QString& text) {
        if (settingText_ || text == props_.input.text())
            return;
        props_.input.shared_->text = text;
        props_.input.rebuildView();
        props_.onChanged(text);
    }

    TextField::Props props_;
    QPointer<QWidget> editor_;
    bool revealed_ = false;
    bool settingText_ = false;
};

TextInput::TextInput(QString initial) : shared_(std::make_shared<Shared>(std::move(initial))) {}

void TextInput::setText(const QString& text) const {
    if (std::exchange(shared_->text, text) == text)
        return;
    if (shared_->field)
        static_cast<FieldWidget&>(*shared_->field).showText();
    rebuildView();
}

void TextInput::rebuildView() const {
    if (shared_->view)
        static_cast<View&>(*shared_->view).rebuild();
}

void TextInput::focus() const {
    // After the pending rebuild, which may be what enables the field again.
    post([shared = shared_] {
        if (shared->field)
            requestFocus(*shared->field);
    });
}

void TextInput::focusAndSelect() const {
    post([shared = shared_] {
        if (!shared->field)
            return;
        QWidget* editor = shared->field->focusProxy();
        requestFocus(*shared->field);
        if (auto* line = qobject_cast<QLineEdit*>(editor))
            line->selectAll();
        else if (auto* area = qobject_cast<QPlainTextEdit*>(editor))
            area->selectAll();
    });
}

Node TextField::toNode() const {
    props_.input.shared_->view = View::building();
    return custom<FieldWidget>([props = props_](FieldWidget& widget) { widget.setProps(props); });
}

TextField textField(const TextInput& input, QString label) {
    return TextField({.input = input, .label = std::move(label)});
}

TextField CustomTextFormField(const TextInput& input, QString hint) {
    return TextField({.input = input, .hint = std::move(hint)});
}

} // namespace zz::ui
