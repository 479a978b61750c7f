#pragma once
/// A `Node` describes one widget. Views build a fresh tree of nodes whenever something changes, and the kit brings
/// the real widgets in line with it: a widget is kept, with its focus, input and scroll position, for as long as a
/// node of its kind stands in its place.

#include "core/theme/icons.h"
#include "core/theme/theme.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <typeinfo>
#include <vector>

namespace zz::ui {

/// Lets a view move the keyboard focus to a control: keep one as a member and pass it to `.focus()`.
class FocusHandle {
public:
    void request() const;
    /// Takes the focus away, if the control has it.
    void release() const;
    bool hasFocus() const;

private:
    friend class Composite;
    std::shared_ptr<QPointer<QWidget>> widget_ = std::make_shared<QPointer<QWidget>>();
};

/// What any node can say about its place in its parent.
struct Traits {
    QString key;
    QString tooltip;
    std::optional<Align> align;
    std::optional<FocusHandle> focus;
    int stretch = 0;
    int width = 0;
    int height = 0;
    int maxWidth = 0;
    int focusOrder = 0;
    bool enabled = true;
    bool autofocus = false;
};

template <class Self> class Modifiers {
public:
    /// Identity among siblings, in place of the position. A new key makes a new widget. Also the object name.
    Self& key(QString key) { return set(traits.key, std::move(key)); }
    Self& tooltip(QString text) { return set(traits.tooltip, std::move(text)); }
    /// Position across the parent: sideways in a column, up or down in a row.
    Self& align(Align align) { return set(traits.align, align); }
    /// Takes the room that the siblings leave.
    Self& expanded(int share = 1) { return set(traits.stretch, share); }
    Self& width(int width) { return set(traits.width, width); }
    Self& height(int height) { return set(traits.height, height); }
    Self& maxWidth(int width) { return set(traits.maxWidth, width); }
    Self& enabled(bool enabled) { return set(traits.enabled, enabled); }
    /// Takes the focus when it first appears.
    Self& autofocus(bool autofocus = true) { return set(traits.autofocus, autofocus); }
    Self& focus(const FocusHandle& handle) { return set(traits.focus, handle); }
    /// The focus visits lower numbers first (0 unless given), and equal ones in reading order.
    Self& focusOrder(int order) { return set(traits.focusOrder, order); }

    Traits traits;

protected:
    template <class Field, class Value> Self& set(Field& field, Value&& value) {
        field = std::forward<Value>(value);
        return static_cast<Self&>(*this);
    }
};

class Node : public Modifiers<Node> {
public:
    struct Recipe {
        const std::type_info* type = nullptr;
        std::function<QWidget*(QWidget* parent)> create;
        std::function<void(QWidget&)> update;
        /// For a group, which has no widget of its own.
        std::vector<Node> members;
    };

    /// Nothing. It holds a place, so that the siblings keep their widgets when something appears there.
    Node() = default;
    explicit Node(Recipe recipe) : recipe_(std::make_shared<const Recipe>(std::move(recipe))) {}

    const Recipe* recipe() const { return recipe_.get(); }
    bool isEmpty() const { return !recipe_; }

private:
    std::shared_ptr<const Recipe> recipe_;
};

using Nodes = std::vector<Node>;

/// Base of the builders (`Button`, `Tile`, ...): they turn into a `Node` wherever one is wanted.
template <class Self> class Element : public Modifiers<Self> {
public:
    operator Node() const {
        Node node = static_cast<const Self&>(*this).toNode();
        node.traits = this->traits;
        return node;
    }
};

/// A widget of your own, made once as `W(parent)`; `update` runs at every build. Its `sizeHint` and
/// `heightForWidth` decide its room.
template <class W> Node custom(std::function<void(W&)> update = {}) {
    return Node({.type = &typeid(W),
                 .create = [](QWidget* parent) -> QWidget* { return new W(parent); },
                 .update =
                     [update = std::move(update)](QWidget& widget) {
                         if (update)
                             update(static_cast<W&>(widget));
                     }});
}

/// Several nodes in the place of one; they become children of the group's parent.
inline Node group(Nodes members) {
    return Node({.members = std::move(members)});
}

/// Both nodes are built whatever the condition is: pass a lambda where that would be unsafe.
inline Node when(bool condition, Node node, Node otherwise = {}) {
    return condition ? node : otherwise;
}

template <std::invocable Build> Node when(bool condition, Build build) {
    return condition ? Node(build()) : Node();
}

/// One node per item, with `separator` between them.
template <class Range, class Build> Node each(const Range& items, Build build, const Node& separator = {}) {
    Nodes members;
    for (const auto& item : items) {
        members.push_back(members.empty() ? Node() : separator);
        members.push_back(build(item));
    }
    return group(std::move(members));
}

} // namespace zz::ui
