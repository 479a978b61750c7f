#pragma once
/// Buttons, chips, menus and drop-downs. Labels wrap; a column stretches a button to its full width.

#include "core/widget/action.h"
#include "core/widget/node.h"

namespace zz::ui {

class Button : public Element<Button> {
public:
    enum class Look { filled, tonal, outlined, text, chip, dropDown };

    struct Props {
        Look look = Look::filled;
        QString text;
        Action onPressed;
        Icon icon = Icon::none;
        Tone tone = Tone::primary;
        int maxLines = 0;
        bool busy = false;
        bool selected = false;
    };

    explicit Button(Props props) : props_(std::move(props)) {}

    Button& icon(Icon icon) { return set(props_.icon, icon); }
    Button& tone(Tone tone) { return set(props_.tone, tone); }
    /// Shows a ring in place of the label and ignores presses.
    Button& busy(bool busy) { return set(props_.busy, busy); }
    Button& maxLines(int lines) { return set(props_.maxLines, lines); }

    Node toNode() const;

private:
    Props props_;
};

Button filledButton(QString text, Action onPressed);
/// Between filled and outlined: a wash of the tone.
Button tonalButton(QString text, Action onPressed);
Button outlinedButton(QString text, Action onPressed);
Button textButton(QString text, Action onPressed);
Button choiceChip(QString text, bool selected, Action onPressed);

/// Moves the focus to the one filled button that shows in `scope`, as Enter in a dialog's last field does; it does not
/// press it. False when there is none, more than one, or it is disabled.
bool focusDefaultButton(QWidget& scope);

class IconButton : public Element<IconButton> {
public:
    struct Props {
        Icon icon = Icon::none;
        QString name;
        Action onPressed;
        Tone tone = Tone::normal;
        std::optional<QString> badge;
        Tone badgeTone = Tone::error;
        bool busy = false;
        bool spinning = false;
        bool highlighted = false;
        bool tabStop = true;
    };

    explicit IconButton(Props props) : props_(std::move(props)) { traits.tooltip = props_.name; }

    IconButton& tone(Tone tone) { return set(props_.tone, tone); }
    /// Shows a ring in place of the icon and ignores presses.
    IconButton& busy(bool busy) { return set(props_.busy, busy); }
    /// Turns the icon and ignores presses.
    IconButton& spinning(bool spinning) { return set(props_.spinning, spinning); }
    /// Draws the eye: the icon pulses and the tooltip shows by itself.
    IconButton& highlighted(bool highlighted) { return set(props_.highlighted, highlighted); }
    /// A count at the corner; a dot for an empty text.
    IconButton& badge(std::optional<QString> text, Tone tone = Tone::error) {
        return set(props_.badge, std::move(text)).set(props_.badgeTone, tone);
    }
    IconButton& tabStop(bool tabStop) { return set(props_.tabStop, tabStop); }

    Node toNode() const;

private:
    Props props_;
};

/// `name` is its tooltip and what a screen reader says.
IconButton iconButton(Icon icon, QString name, Action onPressed);

/// The badge for a count: none for 0, "99+" above 99.
std::optional<QString> countBadge(int count);

struct MenuItem {
    QString text;
    Action onSelected;
    Icon icon = Icon::none;
};

/// The three dots, which open a menu of `items`.
Node menuButton(std::vector<MenuItem> items);

/// `name` tells a screen reader what is being chosen.
Node dropDown(QString name, QStringList options, int selected, Handler<int> onSelected);

} // namespace zz::ui
