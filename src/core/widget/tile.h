#pragma once
/// List rows for settings, choices and links: an icon, a title over a subtitle, and something at the end.

#include "core/widget/action.h"
#include "core/widget/node.h"

#include <QMargins>

namespace zz::ui {

/// Makes any content a button, with hover and focus. `name` is what a screen reader says.
class Pressable : public Element<Pressable> {
public:
    struct Props {
        QString name;
        Node content;
        Action onPressed;
        QString description;
        std::optional<bool> checked;
        bool selected = false;
        bool raised = false;
    };

    explicit Pressable(Props props) : props_(std::move(props)) {}

    Pressable& selected(bool selected) { return set(props_.selected, selected); }
    Pressable& raised() { return set(props_.raised, true); }

    Node toNode() const;

private:
    Props props_;
};

Pressable pressable(QString name, Node content, Action onPressed);

class Tile : public Element<Tile> {
public:
    explicit Tile(QString title) : title_(std::move(title)) {}

    Tile& subtitle(QString text) { return set(subtitle_, std::move(text)); }
    Tile& icon(Icon icon) { return set(icon_, icon); }
    /// In place of the icon.
    Tile& leading(Node node) { return set(leading_, std::move(node)); }
    /// After the subtitle, wrapping with it.
    Tile& chip(Node node) { return set(chip_, std::move(node)); }
    Tile& trailing(Node node) { return set(trailing_, std::move(node)); }
    Tile& trailing(Icon icon) { return set(trailingIcon_, icon); }
    Tile& chevron() { return trailing(Icon::chevronRight); }
    /// Colours the icon and the title.
    Tile& tone(Tone tone) { return set(tone_, tone); }
    Tile& bold() { return set(bold_, true); }
    /// The title ends in an ellipsis after this many lines.
    Tile& maxLines(int lines) { return set(maxLines_, lines); }
    Tile& selected(bool selected) { return set(selected_, selected); }
    /// On a surface of its own, as a choice in a dialog.
    Tile& raised() { return set(raised_, true); }
    /// Tells a screen reader that the row is on or off.
    Tile& checked(bool checked) { return set(checked_, checked); }
    Tile& onPressed(Action action) { return set(onPressed_, std::move(action)); }

    Node toNode() const;

private:
    QString title_;
    QString subtitle_;
    Icon icon_ = Icon::none;
    Icon trailingIcon_ = Icon::none;
    Node leading_;
    Node chip_;
    Node trailing_;
    std::optional<Tone> tone_;
    std::optional<bool> checked_;
    int maxLines_ = 0;
    bool bold_ = false;
    bool selected_ = false;
    bool raised_ = false;
    Action onPressed_;
};

Tile tile(QString title, Action onPressed = {});
/// The switch shows `on`, and moves only when a later build says so.
Tile switchTile(QString title, bool on, Handler<bool> onChanged);
/// Pressing the selected row does nothing.
Tile radioTile(QString title, bool selected, Action onSelected);

/// A switch on its own, for the end of a tile that has another action.
Node toggle(QString name, bool on, Handler<bool> onChanged);

/// A read-only fact: a small name above its value.
Node infoRow(Icon icon, QString name, QString value);

} // namespace zz::ui
